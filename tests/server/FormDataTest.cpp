/*
 * Feeds literal request bodies, query strings and cookie headers to the form parsing functions and
 * compares the decoded fields or the exact error text. Multipart bodies are put together by
 * part(), while broken ones are written out by hand so that they can stop at a chosen byte.
 */
#include <gtest/gtest.h>

#include "server/FormData.h"

namespace mirelux::server {
namespace {

// Gives one part with its leading delimiter and trailing CRLF but not the closing "--boundary--"
// line; the caller adds that after the last part.
std::string part(const std::string& boundary, const std::string& disposition, const std::string& content) {
  return "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\nContent-Type: text/plain\r\n\r\n" +
         content + "\r\n";
}

TEST(FormData, ReadsTheTextFieldsOfAMultipartForm) {
  const std::string b = "------------------------abc123";
  // The JSON holds backslash escapes, not real line breaks, so its "--y" must not be taken for a
  // delimiter. It is 16 characters long, the size expected below when the type is in mixed case
  // and the boundary quoted.
  const std::string body = part(b, "form-data; name=\"postData\"", "{\"a\":\"x\\r\\n--y\"}") +
                           part(b, "form-data; name=\"file\"; filename=\"f.bin\"", "BINARY") +
                           part(b, "form-data; name=\"postData\"", "second") + "--" + b + "--\r\n";
  FormFields f = parseForm("multipart/form-data; boundary=" + b, body);
  EXPECT_EQ(f.error, "");
  EXPECT_EQ(f.fields.at("postData"), "{\"a\":\"x\\r\\n--y\"}") << "the first of a repeated field";
  EXPECT_EQ(f.fields.count("file"), 0u) << "file parts are not text fields";
  EXPECT_EQ(parseForm("Multipart/Form-Data; boundary=\"" + b + "\"", body).fields.at("postData").size(), 16u);
}

TEST(FormData, BrokenFormsSayWhatIsWrong) {
  const std::string b = "xyz";
  struct Case {
    std::string type, body;
    const char* error;
  };
  // The third form ends inside a part's content and the fourth inside its headers; neither reaches
  // a closing delimiter.
  const Case cases[] = {
      {"multipart/form-data", "--xyz--", "the multipart form has no usable boundary"},
      {"multipart/form-data; boundary=xyz", "nothing here", "the multipart form has no part"},
      {"multipart/form-data; boundary=xyz", "--xyz\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\ncut",
       "the multipart form is cut short or malformed"},
      {"multipart/form-data; boundary=xyz", "--xyz\r\nContent-Disposition: form-data; name=\"a\"",
       "the multipart form is cut short or malformed"},
      {"text/plain", "postData=1", "the request's Content-Type text/plain is not a form"},
      {"", "postData=1", "the request has no form (no Content-Type)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    FormFields f = parseForm(c.type, c.body);
    EXPECT_EQ(f.error, c.error);
    // A form that fails part way yields no fields, not even those read before the break.
    EXPECT_TRUE(f.fields.empty());
  }
}

TEST(FormData, UrlEncodedFormsQueriesAndCookies) {
  FormFields f = parseForm("application/x-www-form-urlencoded", "postData=%7B%22a%22%3A1%7D&x=a+b&bad=%zz");
  EXPECT_EQ(f.fields.at("postData"), "{\"a\":1}");
  EXPECT_EQ(f.fields.at("x"), "a b");
  EXPECT_EQ(f.fields.count("bad"), 0u) << "a broken escape drops its field";
  EXPECT_EQ(parseQuery("ssid=p%2D1&&empty=").at("ssid"), "p-1");
  EXPECT_EQ(parseQuery("ssid=p%2D1&&empty=").at("empty"), "");
  // "%4" lacks its second hex digit, so the whole text fails instead of giving "A". The false
  // argument keeps '+' as it is, whereas form fields turn it into a space.
  EXPECT_EQ(percentDecode("%41%4", false), std::nullopt);
  EXPECT_EQ(percentDecode("a+b", false), "a+b");

  // The name must match in full, so xkorvandel_ssid does not count. Spaces around name and value
  // are dropped, and a missing cookie or one without '=' gives an empty text.
  EXPECT_EQ(cookieValue("korvandel_ssid=0000;korvandel_check=check", "korvandel_ssid"), "0000");
  EXPECT_EQ(cookieValue("a=1; korvandel_ssid = abc ;b=2", "korvandel_ssid"), "abc");
  EXPECT_EQ(cookieValue("xkorvandel_ssid=1", "korvandel_ssid"), "");
  EXPECT_EQ(cookieValue("", "korvandel_ssid"), "");
  EXPECT_EQ(cookieValue("korvandel_ssid", "korvandel_ssid"), "");
}

}  // namespace
}  // namespace mirelux::server
