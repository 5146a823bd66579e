/*
 * Appends JavaVMOption records to an owned array that starts at kInitialCapacity and doubles when
 * full; each record points into m_texts.
 */
#include "bridge/JavaOptionList.h"

#include <algorithm>

namespace bridge {

void JavaOptionList::Append(std::string_view text) {
    if (!m_records) {
        m_records = std::make_unique<JavaVMOption[]>(kInitialCapacity);
        m_capacity = kInitialCapacity;
        m_count = 0;
    } else if (m_count == m_capacity) {
        auto grown = std::make_unique<JavaVMOption[]>(m_capacity * 2);
        std::copy(m_records.get(), m_records.get() + m_count, grown.get());
        m_records = std::move(grown);
        m_capacity *= 2;
    }
    m_texts.emplace_back(text);
    // The pointer stays valid because emplace_back on a deque never moves the strings it already
    // holds.
    m_records[m_count].optionString = m_texts.back().data();
    m_records[m_count].extraInfo = nullptr;
    ++m_count;
}

void JavaOptionList::FreeRecords() {
    m_records.reset();
    m_count = 0;
    m_capacity = 0;
}

} // namespace bridge
