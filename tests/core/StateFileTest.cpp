/*
 * Checks how the game state is written to a file and read back: the values are sealed by a hook
 * into a table with one "data" text, framed with a header and a signature, and stored while the
 * earlier file becomes the backup. Loading takes the same path backwards, tries the main file
 * before the backup and moves damaged files aside. The tests share little beyond the signing
 * secret; within a test, a StateFile works on a storage whose files are cut, altered or replaced
 * between calls. The last tests repeat the rotation on a real directory and compare two ways of
 * loading on equal disks.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "base/Console.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/MemoryStorage.h"
#include "core/StateFile.h"
#include "core/StateFileHook.h"

namespace mirelux {
namespace {

using nlohmann::json;

// Signs the frame. It is separate from the key given to openGameStateFile, which seals the
// content: a wrong secret and a wrong key are told apart as OtherSecret and Undecodable.
constexpr const char* SECRET = "lux55";

TEST(StateFileFrame, RoundTripsAndRejectsEveryTruncation) {
  const std::string payload = R"({"data":"c2VjcmV0IHN0YXRl"})";
  const std::string bytes = StateFile::frame(payload, SECRET);
  ASSERT_EQ(bytes.size(), StateFile::HEADER_SIZE + payload.size() + StateFile::SIGNATURE_SIZE);
  auto back = StateFile::unframe(bytes, SECRET);
  ASSERT_TRUE(std::holds_alternative<std::string>(back));
  EXPECT_EQ(std::get<std::string>(back), payload);
  // The cuts run from an empty file through the header and the payload into the signature. All
  // must give Truncated, so missing bytes have to be noticed before the signature is judged;
  // otherwise a cut payload would be named BadSignature.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto cut = StateFile::unframe(std::string_view(bytes).substr(0, n), SECRET);
    ASSERT_TRUE(std::holds_alternative<StateFileError>(cut)) << "cut at " << n;
    EXPECT_EQ(std::get<StateFileError>(cut), StateFileError::Truncated) << "cut at " << n;
  }
}

TEST(StateFileFrame, EveryFlippedBitIsCaught) {
  const std::string bytes = StateFile::frame(R"({"data":"AAAA"})", SECRET);
  // Each round damages a fresh copy, so a single bit differs. Only the presence of an error is
  // asked for, because its kind depends on where the bit falls.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      EXPECT_TRUE(std::holds_alternative<StateFileError>(StateFile::unframe(damaged, SECRET)))
          << "byte " << i << " bit " << bit;
    }
}

TEST(StateFileFrame, NamesTheFault) {
  const std::string good = StateFile::frame("{}", SECRET);
  std::string otherVersion = good;
  // Byte 4 holds the version. The signature is not made anew, so the version has to be looked at
  // first for the answer to be OtherVersion and not BadSignature.
  otherVersion[4] = 2;
  struct Case {
    std::string bytes;
    const char* secret;
    StateFileError error;
  };
  // One byte too many is Malformed, while too few are Truncated. Text without the frame's start is
  // Foreign, but an empty file counts as Truncated.
  const Case cases[] = {
      {good, "lux56", StateFileError::BadSignature},   {otherVersion, SECRET, StateFileError::OtherVersion},
      {good + "x", SECRET, StateFileError::Malformed}, {"{\"GoldCount\":5}", SECRET, StateFileError::Foreign},
      {"", SECRET, StateFileError::Truncated},
  };
  for (const auto& c : cases) {
    auto got = StateFile::unframe(c.bytes, c.secret);
    ASSERT_TRUE(std::holds_alternative<StateFileError>(got));
    EXPECT_EQ(std::get<StateFileError>(got), c.error) << describe(c.error);
  }
}

// A fresh in-memory disk for each test, with one StateFile over it. The storage and the console
// must stay declared before the file, since members are initialised in that order and the file is
// opened with both.
class StateFileTest : public ::testing::Test {
 protected:
  MemoryStorage storage;
  CapturingConsole console;
  StateFile file = openGameStateFile(storage, "m1rx", SECRET, console);

  json state(int gold) { return json{{"GoldCount", gold}}; }
  // Gives the gold of whichever file loads, or nothing when none does. It is a real load, so a
  // failing file is moved aside on the way, and tests that call it in a loop set the files up
  // again each time.
  std::optional<json> loadedGold() {
    auto got = file.load(1700000000);
    return got.values ? std::optional<json>((*got.values)["GoldCount"]) : std::nullopt;
  }
};

TEST_F(StateFileTest, SaveKeepsThePreviousSaveAsBackup) {
  ASSERT_EQ(file.save(state(1), 100), std::nullopt);
  // The first save finds no earlier file, so there is nothing to keep.
  EXPECT_FALSE(storage.exists("UserFile.txt.bak"));
  ASSERT_EQ(file.save(state(2), 101), std::nullopt);
  ASSERT_EQ(file.save(state(3), 102), std::nullopt);
  // A second StateFile over the same storage shows that the values come from the files and not
  // from anything the first one remembers. After saves of 1, 2 and 3 the main file holds 3, the
  // backup 2, and 1 is gone.
  StateFile fresh = openGameStateFile(storage, "m1rx", SECRET, console);
  EXPECT_EQ(std::get<json>(fresh.read("UserFile.txt"))["GoldCount"], 3);
  EXPECT_EQ(std::get<json>(fresh.read("UserFile.txt.bak"))["GoldCount"], 2);
}

TEST_F(StateFileTest, ContentIsEncryptedNotPlain) {
  // Nine digits make a chance match inside the cipher text very unlikely, so finding them would
  // mean plain content.
  ASSERT_EQ(file.save(json{{"GoldCount", 987654321}}, 100), std::nullopt);
  EXPECT_EQ(storage.files["UserFile.txt"].find("987654321"), std::string::npos);
  EXPECT_EQ(storage.files["UserFile.txt"].find("GoldCount"), std::string::npos);
}

TEST_F(StateFileTest, MainFileTruncatedAtAnyLengthFallsBackToTheBackupAndIsKeptAside) {
  ASSERT_EQ(file.save(state(10), 100), std::nullopt);
  ASSERT_EQ(file.save(state(20), 101), std::nullopt);
  const std::string main = storage.files["UserFile.txt"];
  const std::string backup = storage.files["UserFile.txt.bak"];
  // Starts at 0: a main file that exists but is empty is a truncated one, not a missing one.
  for (std::size_t n = 0; n < main.size(); ++n) {
    // The previous load moved the main file to another name, so both files are laid out again for
    // each length.
    storage.files.clear();
    storage.files["UserFile.txt"] = main.substr(0, n);
    storage.files["UserFile.txt.bak"] = backup;
    // The time becomes the suffix of the kept file, so each length has its own name: a cut at 40
    // is kept as damaged-1700000040.
    auto got = file.load(1700000000 + static_cast<std::int64_t>(n));
    ASSERT_TRUE(got.values) << "cut at " << n;
    EXPECT_EQ((*got.values)["GoldCount"], 10);
    EXPECT_EQ(got.from, "UserFile.txt.bak");
    ASSERT_EQ(got.failures.size(), 1u);
    EXPECT_EQ(got.failures[0].error, StateFileError::Truncated);
    const std::string kept = "UserFile.txt.damaged-" + std::to_string(1700000000 + n);
    ASSERT_EQ(got.movedAside, std::vector<std::string>{kept});
    EXPECT_EQ(storage.files[kept], main.substr(0, n));
    // The file was moved, not copied: the cut bytes exist only under the new name.
    EXPECT_FALSE(storage.exists("UserFile.txt"));
  }
}

TEST_F(StateFileTest, FlippedBitsInTheMainFileFallBackToTheBackup) {
  ASSERT_EQ(file.save(state(10), 100), std::nullopt);
  ASSERT_EQ(file.save(state(20), 101), std::nullopt);
  const std::string main = storage.files["UserFile.txt"];
  const std::string backup = storage.files["UserFile.txt.bak"];
  for (std::size_t i = 0; i < main.size(); ++i) {
    storage.files.clear();
    storage.files["UserFile.txt"] = main;
    // One bit per byte, at a position that moves along: byte 13 has bit 5 flipped. All eight
    // positions come up without loading the file eight times for every byte.
    storage.files["UserFile.txt"][i] = static_cast<char>(main[i] ^ (1 << (i % 8)));
    storage.files["UserFile.txt.bak"] = backup;
    EXPECT_EQ(loadedGold(), json(10)) << "byte " << i;
  }
}

TEST_F(StateFileTest, BothFilesFailingGivesNothingAndKeepsBoth) {
  storage.files["UserFile.txt"] = "garbage";
  // A sound frame signed with another secret, but "{}" has no sealed content that the key could
  // open. It is therefore reported as BadSignature and not as OtherSecret, and counts as damage
  // that is moved aside.
  storage.files["UserFile.txt.bak"] = StateFile::frame("{}", "other");
  auto got = file.load(500);
  EXPECT_FALSE(got.values);
  // The failures stand in the order the files were tried: the main file, then the backup.
  ASSERT_EQ(got.failures.size(), 2u);
  EXPECT_EQ(got.failures[0].error, StateFileError::Foreign);
  EXPECT_EQ(got.failures[1].error, StateFileError::BadSignature);
  EXPECT_EQ(storage.files["UserFile.txt.damaged-500"], "garbage");
  EXPECT_TRUE(storage.exists("UserFile.txt.bak.damaged-500"));
  EXPECT_EQ(console.diags.size(), 2u);  // each fault went to the debug output
}

TEST_F(StateFileTest, WrongSecretOrKeyIsCaught) {
  ASSERT_EQ(file.save(state(7), 100), std::nullopt);
  StateFile otherSecret = openGameStateFile(storage, "m1rx", "lux56", console);
  auto a = otherSecret.read("UserFile.txt");
  ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(a));
  // Unframing alone would say BadSignature. The read can say more because the content still opens
  // with the right key, which means that only the secret differs.
  EXPECT_EQ(std::get<StateFile::Failure>(a).error, StateFileError::OtherSecret);
  StateFile otherKey = openGameStateFile(storage, "m1ry", SECRET, console);
  auto b = otherKey.read("UserFile.txt");
  ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(b));
  // Here the signature holds, since the secret is the same, and the fault shows only when the
  // content is opened.
  EXPECT_EQ(std::get<StateFile::Failure>(b).error, StateFileError::Undecodable);
}

// A changed secret is not damage: when no file gives a state and one of them is whole
// but signed with another secret, every file stays where it is and nothing is saved.
TEST_F(StateFileTest, AChangedSecretMovesNothingAndSavesNothing) {
  struct Case {
    const char* what;
    bool withBackup;
    bool damagedMain;
  };
  const Case cases[] = {
      {"main and backup", true, false}, {"main alone", false, false}, {"damaged main, backup", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStorage disk;
    StateFile before = openGameStateFile(disk, "m1rx", "old55", console);
    if (c.withBackup) {
      // This save becomes the backup when the next one is written, so the disk ends with 41 in the
      // main file and 40 in the backup.
      ASSERT_EQ(before.save(state(40), 100), std::nullopt);
    }
    ASSERT_EQ(before.save(state(41), 101), std::nullopt);
    // Damage in the main file alone would have it moved aside. The backup is whole and signed with
    // the other secret, so even the cut file has to stay.
    if (c.damagedMain) disk.files["UserFile.txt"].resize(30);
    const auto files = disk.files;

    StateFile now = openGameStateFile(disk, "m1rx", SECRET, console);
    auto got = now.load(900);
    EXPECT_FALSE(got.values);
    EXPECT_TRUE(got.secretMismatch);
    EXPECT_TRUE(got.movedAside.empty());
    EXPECT_EQ(disk.files, files);
    // The save is refused with a message instead of replacing files that the other secret can
    // still open.
    auto why = now.save(state(0), 901);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("another state secret"), std::string::npos);
    EXPECT_EQ(disk.files, files);

    // With the secret that wrote them, everything is still there.
    StateFile back = openGameStateFile(disk, "m1rx", "old55", console);
    auto restored = back.load(902);
    ASSERT_TRUE(restored.values);
    // With a cut main file the 40 comes from the backup, which is why the backup must have
    // survived the refused load and save.
    EXPECT_EQ((*restored.values)["GoldCount"], c.damagedMain ? 40 : 41);
  }
}

// A bit flipped inside the cipher text fails the signature but does not decode: damage,
// not another secret.
TEST_F(StateFileTest, AlteredContentIsDamageNotAnotherSecret) {
  ASSERT_EQ(file.save(state(5), 100), std::nullopt);
  std::string& main = storage.files["UserFile.txt"];
  // The payload starts with the nine characters {"data":" so offset 12 is the fourth character of
  // the sealed text. The replacement is a base64 letter that differs from the old one, so the JSON
  // stays readable and only the content changes.
  main[StateFile::HEADER_SIZE + 12] = main[StateFile::HEADER_SIZE + 12] == 'A' ? 'B' : 'A';
  auto got = file.read("UserFile.txt");
  ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(got));
  EXPECT_EQ(std::get<StateFile::Failure>(got).error, StateFileError::BadSignature);
  // Without a mismatch of secrets the load treats the file as damaged and moves it, as the next
  // line checks.
  EXPECT_FALSE(file.load(200).secretMismatch);
  EXPECT_TRUE(storage.exists("UserFile.txt.damaged-200"));
}

// inspect says what load does, and changes nothing.
TEST_F(StateFileTest, InspectForetellsTheLoad) {
  ASSERT_EQ(file.save(state(1), 100), std::nullopt);
  ASSERT_EQ(file.save(state(2), 101), std::nullopt);
  storage.files["UserFile.txt"].resize(25);
  // A copy from before the inspection, to show that no file was moved or rewritten by it.
  const auto files = storage.files;
  auto seen = file.inspect();
  EXPECT_EQ(storage.files, files);
  EXPECT_EQ(seen.from, "UserFile.txt.bak");
  EXPECT_EQ(seen.damaged, std::vector<std::string>{"UserFile.txt"});
  auto done = file.load(300);
  // Only now may the files change: the load takes the same source and values, and moves the file
  // that the inspection called damaged.
  EXPECT_EQ(done.from, seen.from);
  EXPECT_EQ(done.values, seen.values);
  EXPECT_EQ(done.movedAside, std::vector<std::string>{"UserFile.txt.damaged-300"});
}

TEST_F(StateFileTest, APayloadNestedTooDeepIsDamageNotACrash) {
  // The first text is balanced. The second stops being JSON at its third brace, yet the expected
  // reason is the depth, so the nesting has to be measured before the grammar is.
  for (const std::string& payload :
       {std::string(100'000, '[') + std::string(100'000, ']'), "{\"data\":" + std::string(200'000, '{')}) {
    storage.files.clear();
    // The frame is properly signed, so the payload gets past the signature and reaches the depth
    // check.
    storage.files["UserFile.txt"] = StateFile::frame(payload, SECRET);
    auto got = file.read("UserFile.txt");
    ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(got));
    EXPECT_NE(std::get<StateFile::Failure>(got).reason.find("nested deeper than 64 levels"), std::string::npos);
  }
  // The same deep document inside a well-formed cipher text.
  CapturingConsole quiet;
  auto hook = makeStateFileHook("m1rx", quiet);
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // Frame and outer table are sound here. The deep document appears only after the content is
  // opened, so the error is Undecodable.
  storage.files["UserFile.txt"] = StateFile::frame(hook.save(deep)->dump(), SECRET);
  auto got = file.read("UserFile.txt");
  ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(got));
  EXPECT_EQ(std::get<StateFile::Failure>(got).error, StateFileError::Undecodable);
}

TEST_F(StateFileTest, RejectedContentCountsAsDamaged) {
  ASSERT_EQ(file.save(state(1), 100), std::nullopt);
  // Saving accepts a text as the gold, so this file is whole and correctly signed. Only the check
  // given to load can turn it down.
  ASSERT_EQ(file.save(json{{"GoldCount", "many"}}, 101), std::nullopt);
  // Returns the reason for a refusal, or nothing to accept the values. The main file holds "many"
  // and is refused, so the load goes on to the backup with 1.
  auto got = file.load(600, [](const json& v) -> std::optional<std::string> {
    if (!v["GoldCount"].is_number()) return "GoldCount is not a whole number";
    return std::nullopt;
  });
  ASSERT_TRUE(got.values);
  EXPECT_EQ((*got.values)["GoldCount"], 1);
  ASSERT_EQ(got.failures.size(), 1u);
  EXPECT_EQ(got.failures[0].error, StateFileError::Rejected);
  EXPECT_NE(got.failures[0].reason.find("GoldCount is not a whole number"), std::string::npos);
}

TEST_F(StateFileTest, FailedWriteLeavesThePreviousFileInPlace) {
  ASSERT_EQ(file.save(state(1), 100), std::nullopt);
  ASSERT_EQ(file.save(state(2), 101), std::nullopt);
  const auto main = storage.files["UserFile.txt"];
  storage.failWrites = true;
  auto why = file.save(state(3), 102);
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("no space left"), std::string::npos);
  EXPECT_EQ(storage.files["UserFile.txt"], main);
  storage.failWrites = false;
  EXPECT_EQ(loadedGold(), json(2));
  // The next save turns the main file with 2 into the backup, which shows that the failed 3 left
  // nothing behind in the rotation.
  ASSERT_EQ(file.save(state(4), 103), std::nullopt);
  EXPECT_EQ(std::get<json>(file.read("UserFile.txt.bak"))["GoldCount"], 2);
}

TEST_F(StateFileTest, SaveNeverOverwritesAnUncheckedDamagedFile) {
  // A file that appeared after loading (or was never loaded) and fails its check is kept.
  storage.files["UserFile.txt"] = "not ours";
  // No load came before, so the save itself has to check the file it is about to replace. It moves
  // the failing one aside under its own time, 700, and makes no backup of it.
  ASSERT_EQ(file.save(state(5), 700), std::nullopt);
  EXPECT_EQ(storage.files["UserFile.txt.damaged-700"], "not ours");
  EXPECT_FALSE(storage.exists("UserFile.txt.bak"));
  EXPECT_EQ(loadedGold(), json(5));
}

TEST(StateFileHook, AnswersOnlyWhatItCan) {
  CapturingConsole console;
  auto hook = makeStateFileHook("m1rx", console);
  auto sealed = hook.save(R"({"GoldCount":3})");
  ASSERT_TRUE(sealed);
  ASSERT_EQ(sealed->size(), 1u);
  ASSERT_TRUE((*sealed)["data"].is_string());
  EXPECT_EQ(hook.load(*sealed), json({{"GoldCount", 3}}));
  // These lack the key, hold a number, are not base64, open to only six bytes, or are not a table
  // at all. Each must give nothing instead of throwing.
  for (const json& bad :
       {json::object(), json{{"data", 5}}, json{{"data", "not base64!"}}, json{{"data", "AAAAAAAA"}}, json::array()})
    EXPECT_EQ(hook.load(bad), std::nullopt) << bad.dump();
  // The line sent to the debug output joins file and reason and leaves the code out; the ordinary
  // output stays empty.
  hook.error(json{{"file", "UserFile.txt"}, {"code", 0}, {"reason", "missing"}});
  EXPECT_EQ(console.diags, std::vector<std::string>{"UserFile.txt: missing"});
  EXPECT_TRUE(console.lines.empty());
}

// Values given as JSON and the same values as text must end in equal bytes. This needs equal text
// to seal into equal cipher text, so anything that varied from save to save would break the
// comparison.
TEST(StateFileHook, SavedTextAndSavedValuesGiveTheSameFileContent) {
  MemoryStorage a, b;
  CapturingConsole console;
  StateFile fa = openGameStateFile(a, "m1rx", SECRET, console);
  StateFile fb = openGameStateFile(b, "m1rx", SECRET, console);
  const json values = {{"GoldCount", 3}, {"FoodData", json::array()}};
  ASSERT_EQ(fa.save(values, 1), std::nullopt);
  ASSERT_EQ(fb.saveText(values.dump(), 1), std::nullopt);
  EXPECT_EQ(a.files["UserFile.txt"], b.files["UserFile.txt"]);
  EXPECT_EQ(std::get<json>(fa.read("UserFile.txt")), values);
}

// The same rotation on a real directory, where the new file is written before either
// rename, so a failure leaves both files as they were.
TEST(StateFileOnDisk, RotatesAndLeavesNoTemporaryFiles) {
  // The process id keeps test runs at the same time apart, and the removal clears what an earlier
  // process with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("mirelux-statefile-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    FileStorage storage(dir);
    CapturingConsole console;
    StateFile file = openGameStateFile(storage, "m1rx", SECRET, console);
    for (int gold = 1; gold <= 3; ++gold) ASSERT_EQ(file.save(json{{"GoldCount", gold}}, gold), std::nullopt);
    EXPECT_EQ(std::get<json>(file.read("UserFile.txt"))["GoldCount"], 3);
    EXPECT_EQ(std::get<json>(file.read("UserFile.txt.bak"))["GoldCount"], 2);
    auto names = storage.list();
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UserFile.txt", "UserFile.txt.bak"}));
    // The temporary file cannot be created (a directory stands in its place): the save
    // fails and both files stay as they were.
    const std::string main = *storage.read("UserFile.txt");
    const std::string backup = *storage.read("UserFile.txt.bak");
    // This must be exactly the temporary name that the storage uses. Under another name the
    // directory would block nothing, the save would succeed and the check of its result would
    // fail.
    const auto blocker = dir / (".UserFile.txt.tmp-" + std::to_string(::getpid()));
    std::filesystem::create_directory(blocker);
    auto why = file.save(json{{"GoldCount", 4}}, 4);
    // Removed before the checks, so that the save of 5 below can create its temporary file again.
    std::filesystem::remove(blocker);
    EXPECT_TRUE(why);
    EXPECT_EQ(storage.read("UserFile.txt"), main);
    EXPECT_EQ(storage.read("UserFile.txt.bak"), backup);
    ASSERT_EQ(file.save(json{{"GoldCount", 5}}, 5), std::nullopt);
    // The backup is 3, the last state that was really written; the failed 4 never entered the
    // rotation.
    EXPECT_EQ(std::get<json>(file.read("UserFile.txt.bak"))["GoldCount"], 3);
  }
  std::filesystem::remove_all(dir);
}

// Reading into GM straight from the text loads, falls back, keeps aside and reports
// exactly as reading the values as a DOM does, whatever shape the files are in.
TEST(StateFileReader, LoadsAndNamesEveryFaultAsTheDomReaderDoes) {
  CapturingConsole quiet;
  // Gold 8 here and 7 in the older state tell which of the two files was loaded.
  const std::string good = R"({"GoldCount":8,"Sync":[{"type":1,"syncTime":2,"foodId":3}]})";
  const std::string older = R"({"GoldCount":7})";
  // Builds a file's bytes by hand, so that a case can use another key, another secret or plain
  // text that is not valid JSON.
  auto sealed = [&](const std::string& plain, const char* key = "m1rx", const char* secret = SECRET) {
    return StateFile::frame(makeStateFileHook(key, quiet).save(plain)->dump(), secret);
  };
  const std::string table = makeStateFileHook("m1rx", quiet).save(good)->dump();
  // The sealed text alone, from which the cases below build tables spelled differently from the
  // hook's own.
  const std::string data = json::parse(table)["data"];
  std::string flipped = sealed(good);
  flipped[StateFile::HEADER_SIZE + 20] ^= 0x04;
  struct Case {
    const char* what;
    std::optional<std::string> main;  // nothing: no such file
    std::optional<std::string> backup;
  };
  const Case cases[] = {
      {"both good", sealed(good), sealed(older)},
      {"no files", std::nullopt, std::nullopt},
      {"main truncated", sealed(good).substr(0, 40), sealed(older)},
      {"main altered", flipped, sealed(older)},
      {"main of another secret", sealed(good, "m1rx", "lux56"), std::nullopt},
      {"main of another key", sealed(good, "m1ry"), sealed(older)},
      {"main rejected", sealed(R"({"GoldCount":"8"})"), sealed(older)},
      {"main not JSON inside", sealed(R"({"GoldCount":)"), std::nullopt},
      {"table with spaces", StateFile::frame("{ \"data\" : \"" + data + "\" }", SECRET), std::nullopt},
      {"table with more keys", StateFile::frame(R"({"data":")" + data + R"(","x":1})", SECRET), std::nullopt},
      {"table with an escape", StateFile::frame(R"({"data":"\u0041)" + data.substr(1) + "\"}", SECRET), std::nullopt},
      {"data not a text", StateFile::frame(R"({"data":5})", SECRET), sealed(older)},
      {"data not base64", StateFile::frame(R"({"data":"not base64!"})", SECRET), sealed(older)},
      {"data of a few bytes", StateFile::frame(R"({"data":"AAAA"})", SECRET), sealed(older)},
      {"data cut short", StateFile::frame(R"({"data":")" + data.substr(0, data.size() - 4) + R"("})", SECRET),
       sealed(older)},
      {"payload not a table", StateFile::frame(R"(["data"])", SECRET), sealed(older)},
      {"payload not JSON", StateFile::frame(R"({"data":"AAAA)", SECRET), sealed(older)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each reader needs a disk of its own, because loading moves files: on a shared one the second
    // reader would not meet the same files.
    MemoryStorage a, b;
    for (MemoryStorage* disk : {&a, &b}) {
      if (c.main) disk->files["UserFile.txt"] = *c.main;
      if (c.backup) disk->files["UserFile.txt.bak"] = *c.backup;
    }
    CapturingConsole domConsole, streamConsole;
    StateFile domFile = openGameStateFile(a, "m1rx", SECRET, domConsole);
    StateFile streamFile = openGameStateFile(b, "m1rx", SECRET, streamConsole);
    const auto dom = domFile.load(500, gameStateProblem);
    // Must still be empty after the load when no file gives a state, even if a file was partly
    // read before it was refused.
    std::optional<GameState> read;
    const auto streamed = streamFile.load(500, gameStateReader(read));
    EXPECT_EQ(streamed.found, dom.values.has_value());
    EXPECT_EQ(read.has_value(), dom.values.has_value());
    if (read && dom.values) {
      // The DOM holds just the keys found in the file, so it goes through GameState as well; both
      // sides then have the same fields filled in.
      EXPECT_EQ(gameStateToJson(*read), gameStateToJson(gameStateFromJson(*dom.values)));
    }
    EXPECT_EQ(streamed.from, dom.from);
    // Stops here if the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(streamed.failures.size(), dom.failures.size());
    for (std::size_t k = 0; k < dom.failures.size(); ++k) {
      EXPECT_EQ(streamed.failures[k].file, dom.failures[k].file);
      EXPECT_EQ(streamed.failures[k].error, dom.failures[k].error);
      EXPECT_EQ(streamed.failures[k].reason, dom.failures[k].reason);
    }
    EXPECT_EQ(streamed.movedAside, dom.movedAside);
    EXPECT_EQ(streamed.secretMismatch, dom.secretMismatch);
    EXPECT_EQ(streamConsole.diags, domConsole.diags);
    // Compares names and bytes of all files, including those moved aside.
    EXPECT_EQ(b.files, a.files);
  }
}

}  // namespace
}  // namespace mirelux
