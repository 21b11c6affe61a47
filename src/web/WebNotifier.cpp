/*
 * Passes notices to the page and, once turning notices on is stored, has the browser ask for
 * leave.
 */
#include "web/WebNotifier.h"

#include "backends/web/WebPage.h"

namespace mirelux {

void WebNotifier::show(const Notice& notice) { mx_notify(notice.text.c_str()); }

void NoticeAskingPreferences::setBool(const std::string& key, bool value) {
  inner_.setBool(key, value);
  if (key == NOTICES_PREFERENCE && value) mx_ask_notices();
}

}  // namespace mirelux
