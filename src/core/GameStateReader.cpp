/*
 * Parses the stored game state in a single forward pass: readStoredGameState moves one Cursor over
 * the text, topField chooses the reading for each known top-level key, and values land directly in
 * the members of a GameState. A step that meets something it does not take answers false, and that
 * false travels up until the whole text is declined and the partly filled state is dropped.
 * Nothing rewinds the cursor, so it must not be read from again after such a failure.
 * gameStateReader pairs this pass with gameStateFromJson.
 */
#include "core/GameStateReader.h"

#include <array>
#include <cstdint>

#include "core/BoundedJson.h"
#include "core/GameStateJson.h"
#include "core/JsonShape.h"

namespace mirelux {

namespace {

// The game's own documents are a few levels deep; deeper ones go to the DOM reader,
// which applies the state file's limit.
constexpr int MAX_DEPTH = 32;

// A field of an object the reader knows: a whole number or a boolean.
struct Slot {
  std::string_view name;
  // One of the two pointers must be set: Cursor::fields dereferences `flag` without a check when
  // `whole` is null.
  std::int64_t* whole = nullptr;
  bool* flag = nullptr;
};

// A cursor over the text. Every reading gives false where the reader declines.
class Cursor {
 public:
  // Keeps pointers into the text, not a copy; the views that text() gives out also last only as
  // long as the text does.
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool atEnd() {
    space();
    return p_ == end_;
  }

  // Consumes `c` only on a match, which lets callers use it to test for an optional comma or
  // closing bracket. Whitespace in front is consumed either way.
  bool take(char c) {
    space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // A text of printable ASCII characters without escapes.
  bool text(std::string_view& out) {
    if (!take('"')) return false;
    const char* from = p_;
    for (; p_ != end_; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(from, static_cast<std::size_t>(p_ - from));
        ++p_;
        return true;
      }
      // An escape would have to be decoded, so the view could no longer be a plain slice of the
      // input.
      if (c < 0x20 || c >= 0x7f || c == '\\') return false;
    }
    return false;
  }

  // An integer of at most 18 digits (it always fits), without fraction or exponent.
  bool whole(std::int64_t& out) {
    space();
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    std::int64_t v = 0;
    for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
      // Reached at the nineteenth digit. Eighteen nines stay below the 64-bit limit of about
      // 9.22e18, so neither the sum nor the negation can overflow.
      if (p_ - digits == 18) return false;
      v = v * 10 + (*p_ - '0');
    }
    const auto count = p_ - digits;
    // A lone "-" has no digits and "007" has a leading zero, neither of which is a JSON number; a
    // plain "0" is.
    if (count == 0 || (count > 1 && *digits == '0')) return false;
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    out = negative ? -v : v;
    return true;
  }

  bool boolean(bool& out) {
    space();
    // word() leaves the cursor in place on a mismatch, so "false" can be tried next. Of "truex"
    // the first four letters are taken here, and the x then fails where the caller expects a comma
    // or a closing bracket.
    if (word("true")) {
      out = true;
      return true;
    }
    if (word("false")) {
      out = false;
      return true;
    }
    return false;
  }

  // '{' key ':' value (',' key ':' value)* '}'; `field(key, depth)` reads each value.
  template <typename Field>
  bool object(int depth, Field&& field) {
    // The depth check bounds the recursion through skip(): the document is level 1, each nested
    // value is one deeper, and an object at level 33 is declined.
    if (depth > MAX_DEPTH || !take('{')) return false;
    if (take('}')) return true;
    do {
      std::string_view key;
      if (!text(key) || !take(':') || !field(key, depth + 1)) return false;
    } while (take(','));
    return take('}');
  }

  // '[' value (',' value)* ']'; `item(depth)` reads each value.
  template <typename Item>
  bool array(int depth, Item&& item) {
    if (depth > MAX_DEPTH || !take('[')) return false;
    if (take(']')) return true;
    do {
      if (!item(depth + 1)) return false;
    } while (take(','));
    return take(']');
  }

  // An object of known fields, each at most once; the bits of `required` name those that
  // must be there. Other fields are read past.
  template <std::size_t N>
  bool fields(int depth, const std::array<Slot, N>& slots, unsigned required) {
    static_assert(N <= 16);
    unsigned seen = 0;
    const bool read = object(depth, [&](std::string_view key, int inner) {
      for (std::size_t i = 0; i < N; ++i) {
        if (slots[i].name != key) continue;
        if (seen & (1u << i)) return false;
        seen |= 1u << i;
        return slots[i].whole ? whole(*slots[i].whole) : boolean(*slots[i].flag);
      }
      return skip(inner);
    });
    // Bit i of `required` stands for slot i. With 0b11 and only the first slot seen, the mask
    // gives 0b01 and the object is declined. Reordering a slot table therefore changes which
    // fields are required.
    return read && (seen & required) == required;
  }

  // Any value the reader can take, read past.
  bool skip(int depth) {
    space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(depth, [this](std::string_view, int inner) { return skip(inner); });
      case '[':
        return array(depth, [this](int inner) { return skip(inner); });
      case '"': {
        std::string_view ignored;
        return text(ignored);
      }
      case 't':
      case 'f': {
        bool ignored = false;
        return boolean(ignored);
      }
      case 'n':
        return word("null");
      default: {
        std::int64_t ignored = 0;
        return whole(ignored);
      }
    }
  }

  // Whether the next value begins with `c`.
  bool at(char c) {
    space();
    return p_ != end_ && *p_ == c;
  }

  // Where the next value begins, and where the cursor stands.
  const char* here() {
    space();
    return p_;
  }

 private:
  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  const char* p_;
  const char* end_;
};

// Each entry starts from its defaults, so optional fields that are absent keep them, and it is
// added only once it has been read completely.
template <typename Entry, typename Read>
bool listOf(Cursor& in, int depth, std::vector<Entry>& out, Read read) {
  return in.array(depth, [&](int inner) {
    Entry e{};
    if (!read(e, inner)) return false;
    out.push_back(e);
    return true;
  });
}

bool record(Cursor& in, SettlementRecord& r, int depth) {
  // A slot writes 64 bits and r.type is an int, so the kind goes through a local.
  std::int64_t type = 0;
  const std::array<Slot, 9> slots{{{"type", &type},
                                   {"syncTime", &r.syncTime},
                                   {"begin", &r.begin},
                                   {"over", &r.over},
                                   {"foodId", &r.foodId},
                                   {"positionId", &r.positionId},
                                   {"petId", &r.petId},
                                   {"giftId", &r.giftId},
                                   {"giftNum", &r.giftNum}}};
  if (!in.fields(depth, slots, 0b11)) return false;
  r.type = static_cast<int>(type);
  return true;
}

bool placeInterval(Cursor& in, PlaceInterval& i, int depth) {
  const std::array<Slot, 7> slots{{{"begin", &i.begin},
                                   {"over", &i.over},
                                   {"state", nullptr, &i.state},
                                   {"petId", &i.petId},
                                   {"giftId", &i.giftId},
                                   {"giftNum", &i.giftNum},
                                   {"syncing", nullptr, &i.syncing}}};
  if (!in.fields(depth, slots, 0b11)) return false;
  // An interval from 10 to 20 with petId 3 but no true "state" keeps only 10 and 20; the rest
  // returns to its defaults.
  if (!i.state) i = PlaceInterval{i.begin, i.over};  // a free stretch carries nothing else
  return true;
}

bool foodInterval(Cursor& in, FoodInterval& i, int depth) {
  // Has to come before fields(), which leaves the target of an absent key untouched.
  i.state = false;  // a stored interval without "state" is not a food
  const std::array<Slot, 5> slots{{{"begin", &i.begin},
                                   {"over", &i.over},
                                   {"state", nullptr, &i.state},
                                   {"foodId", &i.foodId},
                                   {"syncing", nullptr, &i.syncing}}};
  return in.fields(depth, slots, 0b11);
}

bool fate(Cursor& in, Fate& f, int depth) {
  unsigned seen = 0;
  return in.object(depth, [&](std::string_view key, int inner) {
    // Bit 0 is the box and the other bits are the places, so key "3" gives bit 3, which is also
    // the place number. A key such as "12" stays at -1 and is read past.
    int bit = -1;
    if (key == "catbox") {
      bit = 0;
    } else if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + PLACE_COUNT) {
      bit = key[0] - '0';
    }
    if (bit < 0) return in.skip(inner);
    if (seen & (1u << bit)) return false;
    seen |= 1u << bit;
    if (bit == 0) return listOf(in, inner, f.catbox, [&in](FoodInterval& i, int d) { return foodInterval(in, i, d); });
    return listOf(in, inner, f.place(bit), [&in](PlaceInterval& i, int d) { return placeInterval(in, i, d); });
  });
}

// An event of the last change (a table) keeps its fields as they are: the value's text
// is read past, then parsed on its own (it is small).
bool event(Cursor& in, EventRecord& e, int depth) {
  const char* from = in.here();
  // skip() would also take a number or a text, so the brace is tested first. The end given to the
  // parser may lie past trailing whitespace, which JSON allows.
  if (!in.at('{') || !in.skip(depth)) return false;
  try {
    e.fields = nlohmann::json::parse(from, in.here());
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

// The values index FIELD_NAMES and serve as bit numbers in `seen`, so both lists must keep the
// same order; swapping two names alone would read one field into another's member. FIELD_COUNT has
// to stay last.
enum Field : unsigned {
  GOLD,
  FOODS,
  GIFTS,
  PETS,
  SYNC,
  FATE,
  SETTLED_UNTIL,
  CHANGES,
  SIGNIN_DAYS,
  LAST_EVENTS,
  OWNER,
  FIELD_COUNT
};
constexpr std::array<std::string_view, FIELD_COUNT> FIELD_NAMES{"GoldCount",  "FoodData",   "GiftsData",    "PetsData",
                                                                "Sync",       "Fate",       "SettledUntil", "Changes",
                                                                "SigninDays", "LastEvents", "Owner"};

// Keeps the limits of gameStateFromJson: SettledUntil and Changes must not be negative, while
// GoldCount may be.
bool topField(Cursor& in, GameState& gm, unsigned field, int depth) {
  switch (field) {
    case GOLD:
      return in.whole(gm.GoldCount);
    case FOODS:
      return listOf(in, depth, gm.FoodData, [&in](FoodEntry& e, int d) {
        return in.fields(d, std::array<Slot, 2>{{{"foodId", &e.foodId}, {"foodNum", &e.foodNum}}}, 0b11);
      });
    case GIFTS:
      return listOf(in, depth, gm.GiftsData, [&in](GiftEntry& e, int d) {
        return in.fields(d, std::array<Slot, 2>{{{"giftId", &e.giftId}, {"giftNum", &e.giftNum}}}, 0b11);
      });
    case PETS:
      return listOf(in, depth, gm.PetsData, [&in](PetBookEntry& e, int d) {
        // The mask 0b1 requires petId alone; an absent petState stays 0, as petFrom gives it.
        return in.fields(d, std::array<Slot, 2>{{{"petId", &e.petId}, {"petState", &e.petState}}}, 0b1);
      });
    case SYNC:
      return listOf(in, depth, gm.Sync, [&in](SettlementRecord& r, int d) { return record(in, r, d); });
    case FATE:
      return fate(in, *gm.fate, depth);
    case SETTLED_UNTIL:
      return in.whole(gm.SettledUntil) && gm.SettledUntil >= 0;
    case CHANGES:
      return in.whole(gm.Changes) && gm.Changes >= 0;
    case SIGNIN_DAYS:
      return listOf(in, depth, gm.SigninDays, [&in](std::int64_t& day, int) { return in.whole(day); });
    case LAST_EVENTS:
      return listOf(in, depth, gm.LastEvents, [&in](EventRecord& e, int d) { return event(in, e, d); });
    case OWNER: {
      std::string_view owner;
      if (!in.text(owner)) return false;
      gm.Owner = owner;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<GameState> readStoredGameState(std::string_view text) {
  if (text.size() > LARGE_FILE_LIMITS.maxBytes) return std::nullopt;
  Cursor in(text);
  GameState gm;
  unsigned seen = 0;
  const bool read = in.object(1, [&](std::string_view key, int depth) {
    for (unsigned f = 0; f < FIELD_COUNT; ++f) {
      if (FIELD_NAMES[f] != key) continue;
      if (seen & (1u << f)) return false;
      seen |= 1u << f;
      return topField(in, gm, f, depth);
    }
    return in.skip(depth);
  });
  // Without the atEnd test a text such as "{} {}" would pass on the strength of its first object.
  if (!read || !in.atEnd()) return std::nullopt;
  return gm;
}

// Both callbacks keep a reference to `into`, so it must outlive the reader. Each assigns it only
// after a complete reading; on failure it holds what it held before.
StateFile::Reader gameStateReader(std::optional<GameState>& into) {
  StateFile::Reader reader;
  reader.text = [&into](std::string_view text) {
    auto gm = readStoredGameState(text);
    if (!gm) return false;
    into = std::move(*gm);
    return true;
  };
  reader.check = [&into](const nlohmann::json& values) -> std::optional<std::string> {
    try {
      into = gameStateFromJson(values);
      return std::nullopt;
    } catch (const JsonShapeError& e) {
      return std::string(e.what());
    }
  };
  return reader;
}

}  // namespace mirelux
