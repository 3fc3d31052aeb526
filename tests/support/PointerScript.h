#pragma once
// Steps of a real pointer's path, run one after another from a timer, so
// that they go on while a drag runs its own event loop inside the source
// window's mouse handler.
#include <cstddef>
#include <functional>
#include <vector>

#include <wx/timer.h>

namespace TerrionTest
{

class CPointerScript : public wxTimer
{
public:
    static constexpr int kInterval = 150;

    explicit CPointerScript(std::vector<std::function<void()>> steps);
    bool Done() const { return m_next >= m_steps.size(); }
    void Notify() override;

private:
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
};

} // namespace TerrionTest
