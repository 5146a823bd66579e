#pragma once
// The calls both local request servers share (start with a port or the
// engine's default, finish), on the given family class. Internal to the web
// proxies.

#include "bridge/EngineCall.h"

namespace bridge::Web {

// "start" "(I)V" with the number, or "start" "()V" when it is 0. Any
// exception is cleared and gives 6.
int StartLocalServer(EngineCall& call, jclass serviceClass, jobject service, int number);
// "finish" "()V". Any exception is cleared and gives 6.
int FinishLocalServer(EngineCall& call, jclass serviceClass, jobject service);

} // namespace bridge::Web
