/*
 * Keeps the game's values in a signed frame and reads them back, trying the main file and then its
 * backup. A read passes through the frame checks, the signature, the hook and the caller's check,
 * and the step that fails names the error. inspect does this without side effects; load builds on
 * it, reports the failures and moves damaged files aside. A save encodes through the hook, frames
 * the result and decides whether the file being replaced may become the backup. Two flags carry
 * what was learned into later saves: whether the main file is known to be good, and whether a
 * secret mismatch forbids writing.
 */
#include "core/StateFile.h"

#include <cstring>

#include "core/BoundedJson.h"
#include "core/HmacSha256.h"
#include "core/MoveAside.h"

namespace mirelux {

using nlohmann::json;

namespace {

constexpr char MAGIC[4] = {'M', 'L', 'X', 'S'};

void putLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Each byte passes through unsigned char because a plain char above 0x7f may be negative and would
// spread its sign over the higher bytes. The caller makes sure that `at + bytes` lies within `in`.
std::uint64_t getLe(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

void sign(std::string_view signedBytes, std::string_view secret, unsigned char out[StateFile::SIGNATURE_SIZE]) {
  static_assert(StateFile::SIGNATURE_SIZE == Sha256::DIGEST_SIZE);
  const Sha256::Digest mac = HmacSha256::sign(secret, signedBytes);
  std::memcpy(out, mac.data(), mac.size());
}

// The frame around a payload already appended after a header placeholder: fills in the
// length and appends the signature.
void seal(std::string& bytes, std::string_view secret) {
  // The header must already be there, or this subtraction wraps. The length goes in before signing
  // because the signature covers the header too. A 100-byte payload makes 116 bytes here and 148
  // once the signature is appended.
  const std::uint64_t length = bytes.size() - StateFile::HEADER_SIZE;
  for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
  unsigned char mac[StateFile::SIGNATURE_SIZE];
  sign(bytes, secret, mac);
  bytes.append(reinterpret_cast<const char*>(mac), StateFile::SIGNATURE_SIZE);
}

// Writes 4 + 4 + 8 bytes, which must add up to HEADER_SIZE. The length stays 0 until seal knows
// it.
void header(std::string& out) {
  out.append(MAGIC, sizeof MAGIC);
  putLe(out, StateFile::FORMAT_VERSION, 4);
  putLe(out, 0, 8);
}

// The payload within the frame's bytes, or why there is none.
std::variant<std::string_view, StateFileError> unframeView(std::string_view bytes, std::string_view secret) {
  // A file shorter than the magic is compared on the bytes it has, so an empty file or one holding
  // just "ML" is reported as truncated, not foreign.
  const std::size_t magicSeen = bytes.size() < sizeof MAGIC ? bytes.size() : sizeof MAGIC;
  if (bytes.substr(0, magicSeen) != std::string_view(MAGIC, magicSeen)) return StateFileError::Foreign;
  if (bytes.size() < StateFile::HEADER_SIZE) return StateFileError::Truncated;
  if (getLe(bytes, 4, 4) != StateFile::FORMAT_VERSION) return StateFileError::OtherVersion;
  const std::uint64_t length = getLe(bytes, 8, 8);
  const std::uint64_t room = bytes.size() - StateFile::HEADER_SIZE;
  // The length is compared by subtracting from `room`, never by adding to it, so a huge value
  // cannot overflow. A 148-byte file has 132 bytes of room and needs a length of exactly 100: 101
  // is truncated, 99 is malformed.
  if (room < StateFile::SIGNATURE_SIZE || length > room - StateFile::SIGNATURE_SIZE) return StateFileError::Truncated;
  if (length != room - StateFile::SIGNATURE_SIZE) return StateFileError::Malformed;
  const std::size_t signedSize = StateFile::HEADER_SIZE + static_cast<std::size_t>(length);
  unsigned char mac[StateFile::SIGNATURE_SIZE];
  sign(bytes.substr(0, signedSize), secret, mac);
  if (!HmacSha256::sameDigest(mac, reinterpret_cast<const unsigned char*>(bytes.data()) + signedSize))
    return StateFileError::BadSignature;
  // The result is a view into `bytes`, valid only as long as the caller keeps those bytes.
  return bytes.substr(StateFile::HEADER_SIZE, static_cast<std::size_t>(length));
}

}  // namespace

const char* describe(StateFileError e) {
  switch (e) {
    case StateFileError::Missing:
      return "missing";
    case StateFileError::Unreadable:
      return "cannot be read";
    case StateFileError::Truncated:
      return "truncated";
    case StateFileError::Foreign:
      return "not a state file";
    case StateFileError::OtherVersion:
      return "written in another format version";
    case StateFileError::Malformed:
      return "malformed";
    case StateFileError::BadSignature:
      return "fails its signature check (altered)";
    case StateFileError::OtherSecret:
      return "signed with another state secret (set MIRELUX_STATE_SECRET to the one that wrote it)";
    case StateFileError::Undecodable:
      return "cannot be decrypted and decoded";
    case StateFileError::Rejected:
      return "does not hold a usable game state";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new one is not handled.
  return "unknown fault";
}

StateFile::StateFile(Storage& storage, std::string fileName, std::string secret, Hook hook)
    : storage_(storage), name_(std::move(fileName)), secret_(std::move(secret)), hook_(std::move(hook)) {}

std::string StateFile::frame(std::string_view payload, std::string_view secret) {
  std::string out;
  out.reserve(HEADER_SIZE + payload.size() + SIGNATURE_SIZE);
  header(out);
  out.append(payload);
  seal(out, secret);
  return out;
}

// Copies the payload, so the result may outlive `bytes`.
std::variant<std::string, StateFileError> StateFile::unframe(std::string_view bytes, std::string_view secret) {
  auto payload = unframeView(bytes, secret);
  if (auto* e = std::get_if<StateFileError>(&payload)) return *e;
  return std::string(std::get<std::string_view>(payload));
}

// The payload through the hook and the game's check.
std::variant<json, StateFile::Failure> StateFile::decode(const std::string& file, std::string_view payload,
                                                         const Check& check) const {
  auto fail = [&](StateFileError e, const std::string& reason = {}) -> std::variant<json, Failure> {
    return Failure{file, e, reason.empty() ? describe(e) : std::string(describe(e)) + ": " + reason};
  };
  std::string why;
  std::optional<json> table = parseBoundedJson(payload, LARGE_FILE_LIMITS, &why);
  if (!table) return fail(StateFileError::Malformed, "the payload is " + why);
  if (!table->is_object()) return fail(StateFileError::Malformed, "the payload is not a table");
  // A hook without `load` is treated like one that could not decode.
  std::optional<json> values = hook_.load ? hook_.load(*table) : std::nullopt;
  if (!values) return fail(StateFileError::Undecodable);
  if (check) {
    if (auto reason = check(*values)) return fail(StateFileError::Rejected, *reason);
  }
  return std::move(*values);
}

// An empty result means success. `values` may be null and is filled only on the route through
// decode, never when reader.text takes the values.
std::optional<StateFile::Failure> StateFile::readFile(const std::string& file, const Reader& reader,
                                                      std::optional<json>* values) const {
  auto fail = [&](StateFileError e, const std::string& reason = {}) -> std::optional<Failure> {
    return Failure{file, e, reason.empty() ? describe(e) : std::string(describe(e)) + ": " + reason};
  };
  if (!storage_.exists(file)) return fail(StateFileError::Missing);
  // The size is asked first so that an oversized file is not brought into memory. The limit
  // applies to the payload, hence the allowance for header and signature; when no size is given,
  // the read goes ahead.
  if (auto size = storage_.size(file); size && *size > LARGE_FILE_LIMITS.maxBytes + HEADER_SIZE + SIGNATURE_SIZE)
    return fail(StateFileError::Malformed, "larger than " + std::to_string(LARGE_FILE_LIMITS.maxBytes) + " bytes");
  auto bytes = storage_.read(file);
  if (!bytes) return fail(StateFileError::Unreadable);
  auto framed = unframeView(*bytes, secret_);
  if (auto* e = std::get_if<StateFileError>(&framed)) {
    // A whole frame whose content decodes was signed with another secret; anything
    // else that fails the signature was altered.
    if (*e == StateFileError::BadSignature) {
      // BadSignature comes only after the length has matched, so the file holds at least a header
      // and a signature and the subtraction cannot wrap. decode gets no check here: being
      // decodable is enough to tell another secret from damage.
      const std::string_view content =
          std::string_view(*bytes).substr(HEADER_SIZE, bytes->size() - HEADER_SIZE - SIGNATURE_SIZE);
      if (std::holds_alternative<json>(decode(file, content, {}))) return fail(StateFileError::OtherSecret);
    }
    return fail(*e);
  }
  const std::string_view payload = std::get<std::string_view>(framed);
  if (reader.text && hook_.loadText) {
    // The payload decoded in one buffer, read as text. Whatever does not decode here
    // goes the way of the stored table below, which names the fault.
    std::vector<std::uint32_t> buffer;
    if (auto text = hook_.loadText(payload, buffer)) {
      // `payload` and `framed` point into these bytes and must not be used after this; `text` lies
      // in `buffer`.
      std::string().swap(*bytes);  // the file's bytes are done with: not held while reading
      if (reader.text(*text)) return std::nullopt;
      // Reached when reader.text has declined the text. The DOM is built only now, for
      // reader.check to give its reason.
      std::optional<json> parsed = parseBoundedJson(*text, LARGE_FILE_LIMITS, nullptr);
      if (!parsed) return fail(StateFileError::Undecodable);
      if (reader.check) {
        if (auto reason = reader.check(*parsed)) return fail(StateFileError::Rejected, *reason);
      }
      return std::nullopt;
    }
  }
  auto decoded = decode(file, payload, reader.check);
  if (auto* f = std::get_if<Failure>(&decoded)) return std::move(*f);
  if (values) *values = std::move(std::get<json>(decoded));
  return std::nullopt;
}

// This Reader has no `text`, so a success has gone through decode and filled `values`; the
// dereference below relies on that.
std::variant<json, StateFile::Failure> StateFile::read(const std::string& file, const Check& check) const {
  std::optional<json> values;
  if (auto failure = readFile(file, Reader{{}, check}, &values)) return std::move(*failure);
  return std::move(*values);
}

std::optional<StateFile::Failure> StateFile::read(const std::string& file, const Reader& reader) const {
  return readFile(file, reader, nullptr);
}

void StateFile::report(const Failure& f) const {
  // The code is the enumerator's number, so inserting one in the middle of StateFileError changes
  // the codes that the hook receives.
  if (hook_.error) hook_.error(json{{"file", f.file}, {"code", static_cast<int>(f.error)}, {"reason", f.reason}});
}

StateFile::Loaded StateFile::inspect(const Check& check) const { return inspect(Reader{{}, check}); }

StateFile::Loaded StateFile::inspect(const Reader& reader) const {
  Loaded out;
  // Stops at the first file that gives values: the backup is not read when the main file is good.
  for (const std::string& file : {name_, backupName()}) {
    std::optional<json> values;
    auto failure = readFile(file, reader, reader.text ? nullptr : &values);
    if (!failure) {
      out.values = std::move(values);
      out.found = true;
      out.from = file;
      break;
    }
    out.failures.push_back(std::move(*failure));
  }
  // A mismatch counts only when neither file gave a state. If the backup loads, a main file signed
  // with another secret is listed as damaged like other failures.
  for (const auto& f : out.failures) out.secretMismatch |= !out.found && f.error == StateFileError::OtherSecret;
  if (!out.secretMismatch)
    for (const auto& f : out.failures)
      if (f.error != StateFileError::Missing && f.error != StateFileError::Unreadable) out.damaged.push_back(f.file);
  return out;
}

StateFile::Loaded StateFile::load(std::int64_t now, const Check& check) { return load(now, Reader{{}, check}); }

StateFile::Loaded StateFile::load(std::int64_t now, const Reader& reader) {
  Loaded out = inspect(reader);
  // Values taken from the backup leave this false, so the next save examines whatever main file it
  // finds before keeping it.
  mainKnownGood_ = out.found && out.from == name_;
  secretMismatch_ = out.secretMismatch;
  for (const auto& f : out.failures) report(f);
  for (const auto& file : out.damaged)
    if (auto kept = moveAside(storage_, file, now)) out.movedAside.push_back(*kept);
  return out;
}

std::optional<std::string> StateFile::save(const json& values, std::int64_t now) {
  std::string text;
  try {
    // dump throws on strings that are not valid UTF-8; the caller gets that as a reason, not as an
    // exception.
    text = values.dump();
  } catch (const json::type_error& e) {
    return name_ + ": " + e.what();
  }
  return saveText(text, now);
}

std::optional<std::string> StateFile::saveText(std::string_view valuesText, std::int64_t now) {
  if (secretMismatch_) return name_ + ": not saved, the file was signed with another state secret and is left as it is";
  std::optional<json> table = hook_.save ? hook_.save(valuesText) : std::nullopt;
  if (!table || !table->is_object()) return name_ + ": the game state could not be encoded";
  std::string bytes;
  try {
    bytes = frame(table->dump(), secret_);
  } catch (const json::type_error& e) {
    return name_ + ": " + e.what();
  }

  // Keep the file being replaced as the backup, but only a good one: a file that fails
  // its check is kept aside instead, so the backup is never lost to a damaged file.
  bool rotate = false;
  if (storage_.exists(name_)) {
    // The file is read again only when it is not already known to be good. No check is passed, so
    // a file that decodes counts as good even if the game would reject its values.
    if (mainKnownGood_ || std::holds_alternative<json>(read(name_))) {
      rotate = true;
    } else {
      moveAside(storage_, name_, now);
    }
  }
  // Without rotation the existing backup is left untouched.
  auto why = rotate ? storage_.writeAtomicKeeping(name_, backupName(), bytes) : storage_.writeAtomic(name_, bytes);
  if (why) {
    // After a failed write the old main file is still in place, and `rotate` says it was good. If
    // it was moved aside or never existed, the next save has to look again.
    mainKnownGood_ = rotate && storage_.exists(name_);
    return name_ + ": " + *why;
  }
  mainKnownGood_ = true;
  return std::nullopt;
}

}  // namespace mirelux
