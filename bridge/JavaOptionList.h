#pragma once
// The growable list of JavaVMOption records handed to JNI_CreateJavaVM.
// Room for 4 options at first; an option added to a full list doubles the
// room (the old records are copied, the old array freed). The option texts
// are owned by the list and stay valid while it lives; the record array can
// be freed on its own after the start attempt.

#include <jni.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace bridge {

class JavaOptionList {
public:
    static constexpr int kInitialCapacity = 4;

    // Adds one option; the extra information is always empty.
    void Append(std::string_view text);
    // Frees the record array (the texts stay, as the JVM may have kept them).
    void FreeRecords();

    JavaVMOption* records() { return m_records.get(); }
    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    std::string_view text(int index) const { return m_records[index].optionString; }

private:
    std::deque<std::string> m_texts; // a deque never moves its elements
    std::unique_ptr<JavaVMOption[]> m_records;
    int m_count = 0;
    int m_capacity = 0;
};

} // namespace bridge
