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
  auto r = std::make_unique<Registry>(std::move(s));
  reg_ = r.get();
  installed_ = o.install;
  if (installed_)
    previous_ = installRegistry(std::move(r));
  else
    own_ = std::move(r);
  if (o.fill) reg_->fill();
}

TestWorld::~TestWorld() {
  if (installed_) installRegistry(std::move(previous_));
}

}  // namespace mirelux::test
