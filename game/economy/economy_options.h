#pragma once
// Switches of the economy that the launcher sets before the first scene.
namespace game {

struct EconomyOptions {
  // The development money keys of the money display ("e" adds 90000, "t" takes 1000000).
  // On in debug builds; in other builds only with the launcher flag --money-keys.
  static bool moneyKeys;
};

}  // namespace game
