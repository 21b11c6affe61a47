/*
 * Writes a timeline as JSON text by appending to one string, without building a JSON tree. The
 * keys and the rule for free intervals repeat those of fateToJson, so a change to either form must
 * be made in both.
 */
#include "core/FateText.h"

#include "core/JsonText.h"

namespace mirelux {

using namespace jsontext;

namespace {

void appendPlaceInterval(std::string& out, const PlaceInterval& i) {
  out += '{';
  appendField(out, "begin", i.begin);
  out += ',';
  appendField(out, "over", i.over);
  out += ',';
  appendFlag(out, "state", i.state);
  if (i.state) {
    out += ',';
    appendField(out, "petId", i.petId);
    out += ',';
    appendField(out, "giftId", i.giftId);
    out += ',';
    appendField(out, "giftNum", i.giftNum);
    out += ',';
    appendFlag(out, "syncing", i.syncing);
  }
  out += '}';
}

void appendFoodInterval(std::string& out, const FoodInterval& i) {
  out += '{';
  appendField(out, "begin", i.begin);
  out += ',';
  appendField(out, "over", i.over);
  out += ',';
  appendFlag(out, "state", i.state);
  out += ',';
  appendField(out, "foodId", i.foodId);
  out += ',';
  appendFlag(out, "syncing", i.syncing);
  out += '}';
}

}  // namespace

void appendFateText(std::string& out, const Fate& fate) {
  out += '{';
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    out += '"';
    appendNumber(out, p);
    out += "\":";
    appendList(out, fate.place(p), appendPlaceInterval);
    // The comma is right after the last place too, because the box list follows.
    out += ',';
  }
  out += "\"catbox\":";
  appendList(out, fate.catbox, appendFoodInterval);
  out += '}';
}

std::string fateText(const Fate& fate) {
  std::string out;
  // Only an estimate that takes place 1 as typical: 2 foods and 10 intervals there reserve 64 + 96
  // * 52 = 5056 bytes. Longer text still fits, as the string grows.
  out.reserve(64 + 96 * (fate.catbox.size() + fate.places[0].size() * PLACE_COUNT));
  appendFateText(out, fate);
  return out;
}

}  // namespace mirelux
