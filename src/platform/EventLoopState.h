#pragma once
// Whether the calling thread runs an event loop: ending "the" loop from outside any loop would
// leave a request behind that makes every later loop of the thread return at once.

namespace platform {

bool InEventLoop();

} // namespace platform
