/*
 * Runs form posts and file downloads on one libcurl multi handle. post and getToFile each build a
 * Transfer and pass it to start, which registers it; poll then drives libcurl, has finish turn
 * ended transfers into reports, and hands the queued reports to their listeners. Failures met
 * before a transfer starts take the same queue, so a caller has its request id before its listener
 * runs. open_ holds the ids still owed a final report, transfers_ those libcurl is working on.
 * This state has no lock, so calls on one object belong on one thread.
 */
#include "net/CurlHttp.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

namespace mirelux {

namespace {

CURLM* asMulti(void* m) { return static_cast<CURLM*>(m); }

// The flag lets several CurlHttp objects, even ones built on different threads, share one global
// setup of libcurl.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Gives the folder whose entry a rename changes: "a/b.bin" gives "a", "/b.bin" gives "/" and a
// bare "b.bin" gives ".".
std::string directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a finished download survive a power loss: the file's bytes, then its name.
bool syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// State of one request. It stays at one heap address for its whole life, because libcurl keeps raw
// pointers to it and to its error buffer.
struct CurlHttp::Transfer {
  CurlHttp* owner = nullptr;
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<Listener> listener;
  std::string cookie;
  std::string body;
  // A download goes to a temporary file beside its target, renamed over it at status 200.
  bool toFile = false;
  std::string path;
  std::string tempPath;
  // Non-null while the temporary file is open. finish sets it to null after closing, which tells
  // the destructor that there is nothing left to close or delete.
  std::FILE* file = nullptr;
  // A full disk and an oversized reply both reach finish as libcurl's write error; this flag and
  // replyTooLarge tell them apart.
  bool writeFailed = false;
  std::size_t maxReplyBytes = 0;
  bool replyTooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
  // The last progress counts, in the order of onProgress's parameters. No real count is -1, so the
  // first call differs from them.
  curl_off_t seen[4] = {-1, -1, -1, -1};

  // The easy handle goes first because it still refers to the form and the header list. A file
  // still open here belongs to an unfinished download, so its partial content is deleted.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
    if (file) {
      std::fclose(file);
      std::remove(tempPath.c_str());
    }
  }

  static size_t onWrite(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    if (!t->toFile) {
      // body never exceeds the limit, so the subtraction cannot wrap. With a limit of 1048576 and
      // 1048000 bytes held, a block of 576 still fits and one of 577 ends the transfer.
      if (n > t->maxReplyBytes - t->body.size()) {
        t->replyTooLarge = true;
        return 0;  // ends the transfer with a write error
      }
      t->body.append(data, n);
      return n;
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      return 0;  // ends the transfer with a write error
    }
    return n;
  }

  // Called by libcurl inside curl_multi_perform: only queues, never calls a listener.
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(self);
    const curl_off_t now[4] = {dlTotal, dlNow, ulTotal, ulNow};
    // libcurl calls this often, even when nothing has changed; dropping repeats keeps the queue
    // from filling with equal reports.
    if (std::equal(std::begin(now), std::end(now), std::begin(t->seen))) return 0;
    // Needs all four to be zero: counts of (0, 0, 0, 0) are only remembered, while (1000, 0, 0, 0)
    // is reported, since the size is now known.
    if (dlNow == 0 && ulNow == 0 && dlTotal == 0 && ulTotal == 0) {
      std::copy(std::begin(now), std::end(now), std::begin(t->seen));
      return 0;  // nothing has moved yet
    }
    std::copy(std::begin(now), std::end(now), std::begin(t->seen));
    Report r;
    r.kind = Report::Kind::Progress;
    r.received = static_cast<std::uint64_t>(dlNow);
    r.receiveTotal = static_cast<std::uint64_t>(dlTotal);
    r.sent = static_cast<std::uint64_t>(ulNow);
    r.sendTotal = static_cast<std::uint64_t>(ulTotal);
    // The queue shares ownership of the listener, so the report can still be delivered after the
    // Transfer is gone. Returning 0 lets the transfer go on; another value would abort it.
    t->owner->queued_.push_back(Queued{t->id, std::move(r), t->listener});
    return 0;
  }
};

CurlHttp::CurlHttp() : CurlHttp(Options{}) {}

CurlHttp::CurlHttp(Options options) : options_(std::move(options)) {
  initCurlOnce();
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
  // goes last. Reports still queued are dropped without calling their listeners.
  for (auto& [id, t] : transfers_) curl_multi_remove_handle(asMulti(multi_), t->easy);
  transfers_.clear();
  curl_multi_cleanup(asMulti(multi_));
}

namespace {

void commonOptions(CURL* easy, const std::string& url, long timeoutMs, const std::string& caFile, char* error) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect therefore reaches the listener as an ordinary completion, with a status such as
  // 302.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  // libcurl leaves progress calls off by default; without this onProgress would not run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

}  // namespace

Http::RequestId CurlHttp::post(FormPost request, Listener listener) {
  auto t = std::make_unique<Transfer>();
  t->listener = std::make_shared<Listener>(std::move(listener));
  t->easy = curl_easy_init();
  if (!t->easy) {
    // Even a request that could not start gets an id and counts as open until poll delivers its
    // failure.
    const RequestId id = nextId_++;
    open_.insert(id);
    queueFailure(id, t->listener, CURLE_FAILED_INIT, "the HTTP client could not start a request");
    return id;
  }
  commonOptions(t->easy, request.url, request.timeoutMs, options_.caFile, t->error);
  for (const auto& line : request.headerLines) t->headers = curl_slist_append(t->headers, line.c_str());
  // A small form never waits for "100 Continue".
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
  if (!request.cookie.empty()) {
    t->cookie = std::move(request.cookie);
    curl_easy_setopt(t->easy, CURLOPT_COOKIE, t->cookie.c_str());
  }
  t->mime = curl_mime_init(t->easy);
  for (const auto& [name, value] : request.fields) {
    curl_mimepart* part = curl_mime_addpart(t->mime);
    curl_mime_name(part, name.c_str());
    // The explicit size keeps NUL bytes inside a value; libcurl copies the data.
    curl_mime_data(part, value.data(), value.size());
  }
  std::string fileError;
  for (const auto& f : request.files) {
    curl_mimepart* part = curl_mime_addpart(t->mime);
    curl_mime_name(part, f.fieldName.c_str());
    // Checks now that the file can be read, though its content is read while sending. The first
    // failing file is the one named in the report.
    if (curl_mime_filedata(part, f.path.c_str()) != CURLE_OK && fileError.empty())
      fileError = "cannot read the file " + f.path + " of form field " + f.fieldName;
    if (!f.contentType.empty()) curl_mime_type(part, f.contentType.c_str());
  }
  curl_easy_setopt(t->easy, CURLOPT_MIMEPOST, t->mime);
  if (!fileError.empty()) {
    const RequestId id = nextId_++;
    open_.insert(id);
    queueFailure(id, t->listener, CURLE_READ_ERROR, fileError);
    return id;
  }
  return start(std::move(t));
}

Http::RequestId CurlHttp::getToFile(FileGet request, Listener listener) {
  auto t = std::make_unique<Transfer>();
  t->listener = std::make_shared<Listener>(std::move(listener));
  t->toFile = true;
  t->path = request.path;
  t->easy = curl_easy_init();
  // Read without advancing, since start takes this same number; the failure branch below has to
  // advance it itself.
  const RequestId id = nextId_;
  // The id keeps two downloads to one target apart: ids 7 and 8 write "map.bin.part7" and
  // "map.bin.part8". Being in the target's folder, the file can be renamed into place without
  // copying.
  t->tempPath = request.path + ".part" + std::to_string(id);
  if (t->easy) t->file = std::fopen(t->tempPath.c_str(), "wb");
  if (!t->easy || !t->file) {
    ++nextId_;
    open_.insert(id);
    queueFailure(id, t->listener, t->easy ? CURLE_WRITE_ERROR : CURLE_FAILED_INIT,
                 "cannot write the file " + request.path);
    return id;
  }
  commonOptions(t->easy, request.url, request.timeoutMs, options_.caFile, t->error);
  curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
  return start(std::move(t));
}

Http::RequestId CurlHttp::start(std::unique_ptr<Transfer> t) {
  t->owner = this;
  t->id = nextId_++;
  t->maxReplyBytes = options_.maxReplyBytes;
  curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
  curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(t->easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(t->easy, CURLOPT_XFERINFODATA, t.get());
  // Lets poll get from a finished easy handle back to its Transfer.
  curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
  // Copied because t is moved from below.
  const RequestId id = t->id;
  open_.insert(id);
  // On failure the Transfer dies at the return, which also deletes a download's temporary file;
  // the listener lives on in the queue.
  if (curl_multi_add_handle(asMulti(multi_), t->easy) != CURLM_OK) {
    queueFailure(id, t->listener, CURLE_FAILED_INIT, "the HTTP client could not start a request");
    return id;
  }
  transfers_.emplace(id, std::move(t));
  return id;
}

void CurlHttp::queueFailure(RequestId id, const std::shared_ptr<Listener>& listener, int code, std::string message) {
  Report r;
  r.kind = Report::Kind::Failure;
  r.errorCode = code;
  r.message = std::move(message);
  queued_.push_back(Queued{id, std::move(r), listener});
}

// Any answer from the server is a completion, a 404 included; a failure means that the transfer
// itself broke or that the file could not be put in place.
void CurlHttp::finish(Transfer& t, int curlCode) {
  Report r;
  auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.kind = Report::Kind::Completion;
    r.status = status;
    r.body = std::move(t.body);
    if (t.toFile) {
      // The bytes must reach the disk before the rename, or a power loss could leave the target's
      // name on incomplete content.
      bool written = std::fflush(t.file) == 0 && ::fsync(fileno(t.file)) == 0;
      // fclose stands first in the condition so that it runs even when the flush failed.
      written = std::fclose(t.file) == 0 && written;
      t.file = nullptr;
      // Any other status leaves an existing target untouched and drops the answer's content, which
      // went to the file and not to body.
      if (status != 200) {
        std::remove(t.tempPath.c_str());
      } else if (!written || std::rename(t.tempPath.c_str(), t.path.c_str()) != 0) {
        std::remove(t.tempPath.c_str());
        // Starts afresh so that the failure carries no status left over from the completion.
        r = Report{};
        r.kind = Report::Kind::Failure;
        r.errorCode = CURLE_WRITE_ERROR;
        r.message = "cannot write the file " + t.path;
      } else {
        syncDirectory(directoryOf(t.path));
      }
    }
  } else {
    r.kind = Report::Kind::Failure;
    r.errorCode = curlCode;
    // The error buffer has more detail but can be empty; then libcurl's general text for the code
    // serves.
    r.message = t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(code));
    if (t.writeFailed) r.message = "cannot write the file " + t.path;
    if (t.replyTooLarge) r.message = "the reply is larger than " + std::to_string(t.maxReplyBytes) + " bytes";
  }
  queued_.push_back(Queued{t.id, std::move(r), t.listener});
}

void CurlHttp::poll() {
  if (polling_) return;                               // a listener that polls gets its reports at the next frame
  if (transfers_.empty() && queued_.empty()) return;  // idle: no system call, no allocation
  polling_ = true;
  if (!transfers_.empty()) {
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      const CURLcode result = msg->data.result;  // msg is invalid once the handle is removed
      finish(*t, result);
      // The handle leaves the multi handle before erase destroys the Transfer; t must not be used
      // after that.
      curl_multi_remove_handle(asMulti(multi_), t->easy);
      transfers_.erase(t->id);
    }
  }
  // Listeners may add to queued_ by starting requests, so the loop walks a separate batch. What
  // they add waits for the next poll.
  dispatching_.swap(queued_);
  for (std::size_t k = 0; k < dispatching_.size(); ++k) {
    Queued& q = dispatching_[k];
    if (q.id == 0) continue;  // cancelled by an earlier listener of this batch
    // Done before the call, so a listener that asks openRequests() no longer finds its finished
    // request counted. Progress leaves the request open.
    if (q.report.kind != Report::Kind::Progress) open_.erase(q.id);
    auto listener = q.listener;  // the listener may cancel its own request
    if (*listener) (*listener)(q.report);
  }
  dispatching_.clear();
  polling_ = false;
}

// Covers each stage a request can be in: running, report queued, or report in the batch being
// delivered. An unknown or finished id changes nothing.
void CurlHttp::cancel(RequestId id) {
  open_.erase(id);
  auto it = transfers_.find(id);
  if (it != transfers_.end()) {
    curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
  }
  std::erase_if(queued_, [id](const Queued& q) { return q.id == id; });
  // poll may be walking this vector, so entries are marked and not erased. Ids start at 1, which
  // leaves 0 free as the mark.
  for (auto& q : dispatching_)
    if (q.id == id) q.id = 0;
}

// Only sleeps: poll must be called afterwards to move transfers on. With no transfers
// curl_multi_poll still sleeps for the full time.
void CurlHttp::wait(int ms) {
  if (!queued_.empty()) return;
  int ready = 0;
  curl_multi_poll(asMulti(multi_), nullptr, 0, ms, &ready);
}

}  // namespace mirelux
