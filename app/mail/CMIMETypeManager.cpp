/*
 * A mutex-guarded list of agents searched in registration order, where the first agent whose code
 * matches wins. Agents are never removed, so a pointer from GetHandler stays valid after the lock
 * is released.
 */
#include "app/mail/CMIMEContentAgent.h"
#include "app/mail/CMIMEMessage.h"

namespace mail {

void CMIMEMessage::CMIMETypeManager::RegisterAgent(std::unique_ptr<CMIMEContentAgent> agent) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_agents.push_back(std::move(agent));
}

CMIMEContentAgent* CMIMEMessage::CMIMETypeManager::GetHandler(int type) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& agent : m_agents)
        if (agent->HandlesType(type))
            return agent.get();
    return nullptr;
}

bool CMIMEMessage::CMIMETypeManager::IsEmpty() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_agents.empty();
}

CMIMEMessage::CMIMETypeManager& CMIMEMessage::TypeManager() {
    // Process-wide; the agents live until the process ends.
    static CMIMETypeManager manager;
    return manager;
}

} // namespace mail
