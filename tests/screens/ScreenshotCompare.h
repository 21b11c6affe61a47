#pragma once
#include <filesystem>
#include <string>

namespace mirelux::test {

// Compares a screenshot with its committed reference under tests/screens/reference/.
// References are kept at a third of the screenshot's size (each 3 × 3 block averaged), so
// they stay small; the comparison is made at that size. A pixel differs when one of its
// channels is more than 24 levels off; a match allows at most 0.3 % differing pixels.
// With MIRELUX_UPDATE_REFERENCES=1 in the environment the reference is (re)written from
// the screenshot instead. Gives "" on a match, else what differs.
std::string compareWithReference(const std::filesystem::path& screenshot, const std::string& referenceName);

}  // namespace mirelux::test
