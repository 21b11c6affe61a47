/*
 * Wires a registry to the world's own services, or to those the options supply.
 */
#include "support/TestWorld.h"

namespace mirelux::test {

TestWorld::TestWorld(Options o) : clock(o.clock), random(o.seed) {
  Services s;
  s.clock = &clock;
  s.random = o.random ? o.random : &random;
  s.storage = o.storage ? o.storage : &storage;
  s.console = &console;
  s.scheduler = &scheduler;
  s.prefs = &prefs;
  s.http = o.http;
  s.host = std::move(o.host);
  s.resourceRoot = o.resourceRoot;
  reg_ = std::make_unique<Registry>(std::move(s));
  if (o.fill) reg_->fill();
}

// reg_ is declared last, so it is destroyed before the services it was given.
TestWorld::~TestWorld() = default;

}  // namespace mirelux::test
