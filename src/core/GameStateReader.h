#pragma once
#include <optional>
#include <string_view>

#include "core/GameState.h"
#include "core/StateFile.h"

namespace mirelux {

// Reads GM's stored text (the form gameStateToJson writes) straight into a GameState in
// one pass, without a DOM of the document: a long history is read record by record.
//
// It takes only what it is sure of: texts of plain printable characters, whole numbers
// written as integers of up to 18 digits, each known field once, no nulls, shallow
// nesting, the place lists of Fate as a table. Anything else (damage among it) it
// declines with nothing, and the text is then read as a DOM by gameStateFromJson, which
// names the field at fault. Wherever it reads a text, the two give the same GameState.
std::optional<GameState> readStoredGameState(std::string_view text);

// The state file's reader of GM: the decoded text straight into `into`; whatever that
// declines is judged on the DOM by gameStateFromJson (its message is the reason).
StateFile::Reader gameStateReader(std::optional<GameState>& into);

}  // namespace mirelux
