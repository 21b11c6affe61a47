/*
 * Pins down how parseServerOptions turns a list of arguments, without the program's name, into
 * either a filled options value or an error text. Options are asserted before they are read,
 * because the later lines dereference them. Error texts are compared in full, so a reworded
 * message fails here.
 */
#include <gtest/gtest.h>

#include "server/ServerOptions.h"

namespace mirelux::server {
namespace {

TEST(ServerOptions, DefaultsAndEveryOption) {
  // The empty list stands for a start without arguments, so these checks are the record of the
  // defaults.
  auto plain = parseServerOptions({});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->bind, "127.0.0.1");
  EXPECT_EQ(plain.options->port, 8765);
  EXPECT_EQ(plain.options->db, "");
  EXPECT_EQ(plain.options->failEvery, 0);
  EXPECT_EQ(plain.options->refuseWith, 0);
  EXPECT_EQ(plain.options->delayMs, 0);

  // Each value differs from its default, so an option that is parsed but not stored would show.
  // "-4" is taken as the value of --refuse-with, not as another option.
  auto all = parseServerOptions({"--bind", "::1", "--port", "0", "--db", "/tmp/r.db", "--fail-every", "3",
                                 "--refuse-with", "-4", "--delay-ms", "250"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_EQ(all.options->bind, "::1");
  EXPECT_EQ(all.options->port, 0);
  EXPECT_EQ(all.options->db, "/tmp/r.db");
  EXPECT_EQ(all.options->failEvery, 3);
  EXPECT_EQ(all.options->refuseWith, -4);
  EXPECT_EQ(all.options->delayMs, 250);

  EXPECT_TRUE(parseServerOptions({"--help"}).help);
}

TEST(ServerOptions, LoginBoundsAndSessionRecheck) {
  auto plain = parseServerOptions({});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->loginsPerAddress, 600);
  EXPECT_EQ(plain.options->loginsPerPlayer, 10);
  EXPECT_EQ(plain.options->sessionRecheckSeconds, 10);
  EXPECT_FALSE(plain.options->trustForwardedFor);

  // The last option is a bare switch: its presence turns it on, while the other three take the
  // next argument as their value.
  auto set = parseServerOptions({"--logins-per-address", "0", "--logins-per-player", "3", "--session-recheck-seconds",
                                 "2", "--trust-forwarded-for"});
  ASSERT_TRUE(set.options) << set.error;
  EXPECT_EQ(set.options->loginsPerAddress, 0);
  EXPECT_EQ(set.options->loginsPerPlayer, 3);
  EXPECT_EQ(set.options->sessionRecheckSeconds, 2);
  EXPECT_TRUE(set.options->trustForwardedFor);

  // -1 lies one below the range, and 7200 is twice the upper bound of 3600.
  EXPECT_EQ(parseServerOptions({"--logins-per-player", "-1"}).error,
            "--logins-per-player needs a whole number from 0 (no bound) to 1000000, got '-1'");
  EXPECT_EQ(parseServerOptions({"--session-recheck-seconds", "7200"}).error,
            "--session-recheck-seconds needs a whole number of seconds from 0 to 3600, got '7200'");
}

TEST(ServerOptions, BadValuesNameTheOptionAndValue) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A number has to fill the whole value: "80x" is refused although it starts with digits. An
  // option at the end of the list without its value has a message of its own, and a word without
  // dashes counts as an unknown option.
  const Case cases[] = {
      {{"--port", "http"}, "--port needs a whole number from 0 to 65535, got 'http'"},
      {{"--port", "70000"}, "--port needs a whole number from 0 to 65535, got '70000'"},
      {{"--port", "80x"}, "--port needs a whole number from 0 to 65535, got '80x'"},
      {{"--port"}, "--port needs a value"},
      {{"--fail-every", "-1"}, "--fail-every needs a whole number of at least 0, got '-1'"},
      {{"--refuse-with", "0"}, "--refuse-with needs a whole number other than 0, got '0'"},
      {{"--delay-ms", "soon"}, "--delay-ms needs a whole number of milliseconds from 0 to 3600000, got 'soon'"},
      {{"--db", ""}, "--db needs a file name, got ''"},
      {{"--verbose"}, "unknown option '--verbose'"},
      {{"--max-connections", "0"}, "--max-connections needs a whole number from 1 to 1000000, got '0'"},
      {{"--session-secret", "s3cr3t-s3cr3t-s3cr3t"},
       "the session secret is not taken from the command line: set $MIRELUX_SESSION_SECRET or session_secret in the "
       "config file"},
      {{"port"}, "unknown option 'port'"},
  };
  for (const auto& c : cases) {
    auto parsed = parseServerOptions(c.args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace mirelux::server
