#pragma once
// wl-copy as the other program on a Wayland clipboard: it takes the
// clipboard with the bytes as one media type and serves it until it is
// dropped.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TerrionTest
{

class CWlCopy
{
public:
    CWlCopy(const std::vector<std::uint8_t>& bytes, const std::string& type);
    ~CWlCopy();
    CWlCopy(const CWlCopy&) = delete;
    CWlCopy& operator=(const CWlCopy&) = delete;

    bool IsRunning() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace TerrionTest
