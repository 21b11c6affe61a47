/*
 * Converts the state file's values to and from their encrypted form. Saving goes from JSON text
 * through the cipher to base64, and loading runs the same steps backwards, giving nothing as soon
 * as one of them fails. openGameStateFile joins this hook to the file name and the signing secret.
 */
#include "app/Data/StateFileHook.h"

#include "app/Data/Base64.h"
#include "app/Data/Console.h"
#include "app/Data/Xxtea.h"

namespace mirelux {

using nlohmann::json;

StateFile::Hook makeStateFileHook(const std::string& cipherKey, Console& console) {
  const Xxtea cipher(Xxtea::widenKey(cipherKey));
  // The cipher is copied into the hook, but the console is held by reference and must outlive it.
  return [cipher, &console](StateFile::Call call, const json& value) -> std::optional<json> {
    switch (call) {
      case StateFile::Call::Error: {
        const std::string file = value.is_object() ? value.value("file", std::string()) : std::string();
        const std::string reason = value.is_object() ? value.value("reason", std::string()) : value.dump();
        console.diag((file.empty() ? std::string("state file") : file) + ": " + reason);
        return std::nullopt;
      }
      case StateFile::Call::Save: {
        std::string text;
        // dump throws a type_error when a string is not valid UTF-8; the save is then answered
        // with nothing.
        try {
          text = value.dump();
        } catch (const json::type_error&) {
          return std::nullopt;
        }
        return json{{"data", base64Encode(cipher.encrypt(text))}};
      }
      case StateFile::Call::Load: {
        if (!value.is_object()) return std::nullopt;
        auto data = value.find("data");
        if (data == value.end() || !data->is_string()) return std::nullopt;
        auto bytes = base64Decode(data->get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        auto plain = cipher.decrypt(*bytes);
        if (!plain) return std::nullopt;
        // The false turns exceptions off: malformed text comes back as a discarded value, tested
        // next.
        json values = json::parse(*plain, nullptr, false);
        if (values.is_discarded()) return std::nullopt;
        return values;
      }
    }
    return std::nullopt;
  };
}

StateFile openGameStateFile(Storage& storage, const std::string& cipherKey, const std::string& signingSecret,
                            Console& console) {
  return StateFile(storage, STATE_FILE_NAME, signingSecret, makeStateFileHook(cipherKey, console));
}

}  // namespace mirelux
