#pragma once
// Kinds of the records of the event log, and the debug switch.

namespace mirelux {

inline constexpr int BUY_FOOD = 1;    // food bought in the shop
inline constexpr int SELL_GIFT = 2;   // gifts sold in the warehouse
inline constexpr int PUT_FOOD = 3;    // food put into an empty cat box
inline constexpr int CHANG_FOOD = 4;  // food put into a cat box that already had food
inline constexpr int BOX_EMPTY = 5;   // the cat box ran out of food
inline constexpr int PET_COME = 6;    // a pet arrived at a place
inline constexpr int PET_LEAVE = 7;   // a pet left a place, its gift went to the warehouse
inline constexpr int SIGNIN = 8;      // the host reported a sign-in reward

// Debug banners and traces print only while this is 1. It is 2: off.
inline constexpr int SWITCH = 2;

}  // namespace mirelux
