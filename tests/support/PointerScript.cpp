#include "tests/support/PointerScript.h"

#include <utility>

namespace TerrionTest
{

CPointerScript::CPointerScript(std::vector<std::function<void()>> steps) : m_steps(std::move(steps))
{
    StartOnce(kInterval);
}

void CPointerScript::Notify()
{
    if (Done())
        return;
    const std::size_t step = m_next++;
    // The next step is due even when this one does not return (a drag starting).
    if (!Done())
        StartOnce(kInterval);
    m_steps[step]();
}

} // namespace TerrionTest
