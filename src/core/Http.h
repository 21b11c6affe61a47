#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelux {

// The game's HTTP client. Requests run in the background; every report about them
// (progress, completion, failure) is delivered only from poll(), which the frame loop
// calls once per frame, so every callback runs on the game's thread between frames.
//
// Each request ends with exactly one final report: `Completion` (a reply arrived, with
// any status) or `Failure` (no reply: connection refused, time-out, bad URL...). Before
// it, any number of `Progress` reports may come. A cancelled request reports nothing
// more.
class Http {
 public:
  using RequestId = std::uint64_t;

  struct Report {
    enum class Kind { Progress, Completion, Failure };
    Kind kind = Kind::Progress;
    int errorCode = 0;       // non-zero exactly for Failure
    std::string message;     // the client's error message (Failure)
    long status = 0;         // HTTP status (Completion)
    std::string body;        // reply body (Completion of a post)
    std::uint64_t sent = 0;  // bytes uploaded so far (Progress)
    std::uint64_t sendTotal = 0;
    std::uint64_t received = 0;      // bytes downloaded so far (Progress)
    std::uint64_t receiveTotal = 0;  // 0 when the size is not known yet
  };
  using Listener = std::function<void(const Report&)>;

  struct FilePart {
    std::string fieldName;
    std::string path;
    std::string contentType;
  };

  // A POST of a multipart form: text fields first, in order, then the file parts.
  struct FormPost {
    std::string url;
    std::vector<std::string> headerLines;  // whole lines, "Name:value"
    std::string cookie;                    // the Cookie header's value, or empty for none
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<FilePart> files;
    long timeoutMs = 10000;
  };

  // A GET whose body is saved to `path`. The file is replaced only when the reply's
  // status is 200; with any other status, or a failure, the file stays as it was.
  struct FileGet {
    std::string url;
    std::string path;
    long timeoutMs = 10000;
  };

  virtual ~Http() = default;
  virtual RequestId post(FormPost request, Listener listener) = 0;
  virtual RequestId getToFile(FileGet request, Listener listener) = 0;
  // Drops an open request: its listener is never called again.
  virtual void cancel(RequestId id) = 0;
  // Moves the open transfers on and delivers their reports. Cheap when nothing is open.
  virtual void poll() = 0;
  // Requests started and not yet finished or cancelled.
  virtual std::size_t openRequests() const = 0;
};

}  // namespace mirelux
