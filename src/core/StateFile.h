#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Storage.h"

namespace mirelux {

// Why a state file gave no content.
enum class StateFileError {
  Missing,       // no such file
  Unreadable,    // the file exists but cannot be read
  Truncated,     // shorter than its frame says
  Foreign,       // does not start with the state file's magic
  OtherVersion,  // written in another format version
  Malformed,     // bytes after the signature, or a payload that is not a JSON table
  BadSignature,  // the signature does not match: the file was altered
  OtherSecret,   // whole and decodable, but signed with another secret: not damage
  Undecodable,   // the decode hook gave nothing back (wrong key, damaged cipher text)
  Rejected,      // decoded, but not a game state the game can use
};
const char* describe(StateFileError e);

// The signed state file of the writable directory.
//
// Frame, all integers little-endian:
//   bytes 0..3    magic "MLXS"
//   bytes 4..7    format version (1)
//   bytes 8..15   payload length L
//   bytes 16..    the payload: the JSON text of the stored table
//   last 32 bytes HMAC-SHA256 over everything before it, keyed with the signing secret
// The signature is compared in constant time.
//
// The encode/decode hook answers three kinds of call: `save` turns the JSON text of the
// game's values into the stored table, `load` turns the stored table back into the
// values, `error` receives each error report ({"file", "code", "reason"}). It answers
// with nothing when it cannot. It may also answer `loadText`: the payload as it lies in
// the file straight to the values' JSON text, without a DOM of either, for a reader
// that takes the text (see Reader).
//
// A successful save keeps the file it replaces as "<name>.bak" (a second name made
// before the one rename that puts the new file in place, so the main file is there at
// every instant); loading falls back to that backup when the main file fails, and a
// file that fails (other than by being missing) is moved aside as
// "<name>.damaged-<epoch>" before anything can overwrite it.
//
// A file that is whole and decodes but whose signature does not match was signed with
// another secret: that is a setting to mend, not damage. When no file gives a state and
// one of them is such a file, nothing is moved aside and no save is made (secretMismatch).
class StateFile {
 public:
  struct Hook {
    std::function<void(const nlohmann::json& report)> error;
    std::function<std::optional<nlohmann::json>(std::string_view valuesText)> save;
    std::function<std::optional<nlohmann::json>(const nlohmann::json& table)> load;
    // The values' text, decoded in `buffer` and viewed there; nothing when the payload
    // is not in the one form `save` writes or does not decode (`load` then decides, so
    // that every fault is named as it would be without this).
    std::function<std::optional<std::string_view>(std::string_view payload, std::vector<std::uint32_t>& buffer)>
        loadText;
  };
  // Gives a reason when the decoded values are not usable; nothing when they are.
  using Check = std::function<std::optional<std::string>(const nlohmann::json&)>;
  // Reads the decoded values into the caller's own form. `text` takes the values' JSON
  // text, so that a long state is never held as a DOM; it answers false to decline a
  // text, which `check` then judges as a DOM, giving the reason it is not usable (the
  // two must agree wherever `text` reads). Without `text`, `check` alone judges.
  struct Reader {
    std::function<bool(std::string_view valuesText)> text;
    Check check;
  };

  static constexpr std::uint32_t FORMAT_VERSION = 1;
  static constexpr std::size_t HEADER_SIZE = 16;
  static constexpr std::size_t SIGNATURE_SIZE = 32;

  StateFile(Storage& storage, std::string fileName, std::string secret, Hook hook);

  const std::string& fileName() const { return name_; }
  std::string backupName() const { return name_ + ".bak"; }

  // The frame alone.
  static std::string frame(std::string_view payload, std::string_view secret);
  static std::variant<std::string, StateFileError> unframe(std::string_view bytes, std::string_view secret);

  struct Failure {
    std::string file;
    StateFileError error;
    std::string reason;
  };

  // Reads one file through frame, signature, payload and hook, changing nothing.
  std::variant<nlohmann::json, Failure> read(const std::string& file, const Check& check = {}) const;
  // The same into the reader's own form: nothing when it has read the values.
  std::optional<Failure> read(const std::string& file, const Reader& reader) const;

  struct Loaded {
    std::optional<nlohmann::json> values;  // read with a Check: the values; nothing: no usable state
    bool found = false;                    // a file gave usable values (in `values`, or to the Reader)
    std::string from;                      // the file the values came from
    std::vector<Failure> failures;         // in the order met; each also went to the hook
    std::vector<std::string> movedAside;   // new names of the files kept aside
    std::vector<std::string> damaged;      // the files a load moves aside (inspect: would move)
    bool secretMismatch = false;           // stopped: a file is signed with another secret
  };
  // What load would do, changing nothing and reporting nothing.
  Loaded inspect(const Check& check = {}) const;
  Loaded inspect(const Reader& reader) const;
  // The main file, else the backup. `now` stamps the names of files moved aside.
  Loaded load(std::int64_t now, const Check& check = {});
  Loaded load(std::int64_t now, const Reader& reader);

  // Encodes through the hook, keeps the current file as the backup and writes the new
  // file atomically. Gives the reason when it fails; the previous file then stays. After
  // a load that met a file signed with another secret, nothing is written.
  std::optional<std::string> save(const nlohmann::json& values, std::int64_t now);
  // The same for values already written as JSON text.
  std::optional<std::string> saveText(std::string_view valuesText, std::int64_t now);

 private:
  void report(const Failure& f) const;
  std::variant<nlohmann::json, Failure> decode(const std::string& file, std::string_view payload,
                                               const Check& check) const;
  // One file; the values go to the reader's text, or as a DOM to its check and `values`.
  std::optional<Failure> readFile(const std::string& file, const Reader& reader,
                                  std::optional<nlohmann::json>* values) const;

  Storage& storage_;
  std::string name_;
  std::string secret_;
  Hook hook_;
  bool mainKnownGood_ = false;   // the main file is one this object read or wrote whole
  bool secretMismatch_ = false;  // the last load met a file signed with another secret
};

}  // namespace mirelux
