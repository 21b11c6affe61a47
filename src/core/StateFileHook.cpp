#include "core/StateFileHook.h"

#include "base/Console.h"
#include "core/Base64.h"
#include "core/BoundedJson.h"
#include "core/Xxtea.h"

namespace mirelux {

using nlohmann::json;

StateFile::Hook makeStateFileHook(const std::string& cipherKey, Console& console) {
  const Xxtea cipher(Xxtea::widenKey(cipherKey));
  StateFile::Hook hook;
  hook.error = [&console](const json& report) {
    const std::string file = report.is_object() ? report.value("file", std::string()) : std::string();
    const std::string reason = report.is_object() ? report.value("reason", std::string()) : report.dump();
    console.diag((file.empty() ? std::string("state file") : file) + ": " + reason);
  };
  hook.save = [cipher](std::string_view valuesText) -> std::optional<json> {
    json table = json::object();
    table["data"] = cipher.encryptToBase64(valuesText);
    return table;
  };
  hook.load = [cipher](const json& table) -> std::optional<json> {
    if (!table.is_object()) return std::nullopt;
    auto data = table.find("data");
    if (data == table.end() || !data->is_string()) return std::nullopt;
    auto bytes = base64Decode(data->get_ref<const std::string&>());
    if (!bytes) return std::nullopt;
    auto plain = cipher.decrypt(*bytes);
    if (!plain) return std::nullopt;
    return parseBoundedJson(*plain, LARGE_FILE_LIMITS, nullptr);
  };
  return hook;
}

StateFile openGameStateFile(Storage& storage, const std::string& cipherKey, const std::string& signingSecret,
                            Console& console) {
  return StateFile(storage, STATE_FILE_NAME, signingSecret, makeStateFileHook(cipherKey, console));
}

}  // namespace mirelux
