/*
 * Posts a form over HTTPS to a server on loopback and checks when CurlHttp accepts the server's
 * certificate. makeCertificate writes a certificate and key as PEM files, TlsServer serves with
 * them on a free port, and postTo sends one request and drives the client until a final report
 * arrives. The test combines these three ways: a certificate the client was not told to trust, the
 * same one trusted, and a trusted one that names another host.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "LocalServer.h"
#include "net/CurlHttp.h"

namespace mirelux {
namespace {

using test::pumpUntil;
using test::ScratchDir;

// Writes a self-signed certificate for `altNames` ("IP:127.0.0.1") and its key.
void makeCertificate(const std::string& altNames, const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows the
  // extensions added below.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago until an hour ahead, so a certificate made just now is already in
  // force.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("mirelux test"), -1, -1,
                             0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // CA:TRUE lets the same certificate act as the authority the client is told to trust.
  for (auto [nid, value] :
       {std::pair{NID_subject_alt_name, altNames}, std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // above.
  X509_sign(cert, key, EVP_sha256());
  std::FILE* c = std::fopen(certPath.c_str(), "w");
  PEM_write_X509(c, cert);
  std::fclose(c);
  std::FILE* k = std::fopen(keyPath.c_str(), "w");
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

struct TlsServer {
  TlsServer(const std::string& cert, const std::string& key) : server(cert.c_str(), key.c_str()) {
    server.Post("/api/sync/add", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"({"ret":0,"msg":"","res":{}})", "application/json");
    });
    // Binding before the thread starts makes the port known to the constructor, which then waits
    // until the server is running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsServer() {
    // stop() makes listen_after_bind return; without it the join would wait forever.
    server.stop();
    thread.join();
  }
  httplib::SSLServer server;
  std::thread thread;
  int port = 0;
};

Http::Report postTo(CurlHttp& http, int port) {
  Http::Report last;
  bool done = false;
  Http::FormPost post;
  post.url = "https://127.0.0.1:" + std::to_string(port) + "/api/sync/add";
  post.fields = {{"postData", "{}"}};
  http.post(post, [&](const Http::Report& r) {
    // Progress reports may come before the end, so the first report of another kind is the result.
    if (r.kind == Http::Report::Kind::Progress) return;
    last = r;
    done = true;
  });
  EXPECT_TRUE(pumpUntil(http, [&] { return done; }));
  return last;
}

// The server's certificate must come from a trusted authority and name the host.
TEST(CurlHttpTls, CertificatesAreVerified) {
  ScratchDir dir("tls");
  const std::string good = (dir / "good.pem").string(), goodKey = (dir / "good.key").string();
  const std::string wrongName = (dir / "other.pem").string(), wrongKey = (dir / "other.key").string();
  makeCertificate("IP:127.0.0.1", good, goodKey);
  makeCertificate("DNS:other.example", wrongName, wrongKey);

  TlsServer trusted(good, goodKey);
  CurlHttp systemTrust;
  Http::Report untrusted = postTo(systemTrust, trusted.port);
  EXPECT_EQ(untrusted.kind, Http::Report::Kind::Failure) << "a self-signed certificate was accepted";

  // Same server as before: trust in its certificate is the one thing that changed.
  CurlHttp withOurCa(CurlHttp::Options{good});
  Http::Report accepted = postTo(withOurCa, trusted.port);
  EXPECT_EQ(accepted.kind, Http::Report::Kind::Completion) << accepted.message;
  EXPECT_EQ(accepted.status, 200);

  // The client trusts this certificate, so the refusal has to come from the name: it lists
  // other.example while the URL says 127.0.0.1.
  TlsServer misnamed(wrongName, wrongKey);
  CurlHttp trustingMisnamed(CurlHttp::Options{wrongName});
  Http::Report mismatch = postTo(trustingMisnamed, misnamed.port);
  EXPECT_EQ(mismatch.kind, Http::Report::Kind::Failure) << "a certificate for another host was accepted";
}

}  // namespace
}  // namespace mirelux
