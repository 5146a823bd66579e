#pragma once
// The calls the two transport configurations share: a new engine object by a
// no-argument constructor, a setter that takes one text or one boolean, a
// getter that gives a text.

#include "bridge/EngineCall.h"

#include <string_view>

namespace bridge::Transport::Data {

// A new engine object of cls made with constructor, or nullptr (nothing left
// pending) when either is missing or the constructor failed.
jobject NewConfigurationObject(EngineCall& call, jclass cls, jmethodID constructor);

// "name" "(Ljava/lang/String;)V" looked up on cls and called on object:
// 0, or 6 after clearing the engine's exception.
int SetText(const char* operation, jclass cls, jobject object, const char* name,
            std::string_view text);
// "name" "(Z)V": the same with a boolean.
int SetFlag(const char* operation, jclass cls, jobject object, const char* name, bool flag);
// "name" "()Ljava/lang/String;": a new UTF-16 text, or nullptr.
char16_t* GetText(const char* operation, jclass cls, jobject object, const char* name);

} // namespace bridge::Transport::Data
