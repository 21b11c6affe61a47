/*
 * Encrypts the values' JSON text with XXTEA and stores it as base64 under "data", and undoes this
 * on reading. The save, load and loadText callbacks each hold their own copy of the cipher, while
 * the error callback keeps a reference to the console, which must outlive the hook. Reading has
 * two routes: loadText works on the raw payload, and when it gives nothing StateFile falls back to
 * load, which takes the parsed table.
 */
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
  // The table as `save` writes it, {"data":"..."} with nothing but base64 in the text,
  // decoded and decrypted in one buffer. Any other table (escapes, spaces, more keys)
  // is left to `load`.
  hook.loadText = [cipher](std::string_view payload,
                           std::vector<std::uint32_t>& buffer) -> std::optional<std::string_view> {
    constexpr std::string_view head = R"({"data":")";
    constexpr std::string_view tail = R"("})";
    // The size test keeps head and tail from overlapping and the subtraction below from wrapping.
    // The shortest match is 9 + 2 characters, with empty data.
    if (payload.size() < head.size() + tail.size() || !payload.starts_with(head) || !payload.ends_with(tail))
      return std::nullopt;
    const std::string_view data = payload.substr(head.size(), payload.size() - head.size() - tail.size());
    const auto size = base64DecodedSize(data);
    // The cipher works on 32-bit words: 24 decoded bytes fill 6 of them, while 26 fit no whole
    // number and are left to `load`.
    if (!size || *size % 4 != 0) return std::nullopt;
    buffer.resize(*size / 4);
    if (!base64DecodeTo(data, reinterpret_cast<char*>(buffer.data()))) return std::nullopt;
    return cipher.decryptInPlace(buffer);
  };
  return hook;
}

StateFile openGameStateFile(Storage& storage, const std::string& cipherKey, const std::string& signingSecret,
                            Console& console) {
  return StateFile(storage, STATE_FILE_NAME, signingSecret, makeStateFileHook(cipherKey, console));
}

}  // namespace mirelux
