/*
 * Builds names of the form stem, then six random characters, then the end, inside one folder. The
 * constructor fixes the stem, cutting the file's name so that the whole name fits the folder's
 * limit. New draws the random part, and Matches recognises any name of that shape.
 */
#include "streams/SiblingName.h"

#include "streams/FileSystemCalls.h"

#include <algorithm>
#include <random>
#include <unistd.h>

namespace StreamIO
{
namespace
{

constexpr char kRandomChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A limit of zero or less (no answer) gives 255, a reported 1530 also gives 255, and a reported
// 143 is kept.
std::size_t NameLimit(const std::string& folder)
{
    const long reported = CFileSystemCalls::Current().NameMax(folder.c_str());
    return reported > 0 ? std::min(static_cast<std::size_t>(reported), CSiblingName::kNameLimit)
                        : CSiblingName::kNameLimit;
}

} // namespace

CSiblingName::CSiblingName(std::string folder, const std::string& name, std::string_view lead,
                           std::string_view tag, std::string_view end)
    : m_folder(std::move(folder)), m_end(end)
{
    // lead, tag, the dot before the random part, the random part and the end
    const std::size_t fixed = lead.size() + tag.size() + 1 + kRandomLength + end.size();
    const std::size_t limit = NameLimit(m_folder);
    // With limit 255, an empty lead, a four-byte tag and a one-byte end, fixed is 12, so at most
    // 243 bytes of the name remain. If fixed reaches the limit, no part of the name is kept.
    std::size_t keep = std::min(name.size(), limit > fixed ? limit - fixed : 0);
    // Stepping back over continuation bytes makes the cut fall on the first byte of a character,
    // so a character that would be split is dropped whole.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    m_stem = std::string(lead) + name.substr(0, keep) + std::string(tag) + ".";
}

std::string CSiblingName::New() const
{
    // A forked process would draw the names its parent draws: two saves
    // would then take one name through two mounts of a share, where an
    // exclusive create may not be exclusive.
    thread_local std::mt19937 engine{std::random_device{}()};
    // Each thread has its own engine and fork check, so no lock is needed around drawing.
    thread_local pid_t seededIn = getpid();
    if (const pid_t now = getpid(); now != seededIn)
    {
        engine.seed(std::random_device{}());
        seededIn = now;
    }
    // The upper bound leaves out the array's terminating null, so picks run over the 62 listed
    // characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kRandomChars) - 2);
    std::string random(kRandomLength, 'x');
    for (char& c : random)
        c = kRandomChars[pick(engine)];
    return m_folder + "/" + m_stem + random + m_end;
}

bool CSiblingName::Matches(std::string_view entry) const
{
    // The length is checked first, so a name that merely starts and ends like ours, but has a
    // longer middle, is refused.
    if (entry.size() != m_stem.size() + kRandomLength + m_end.size() || !entry.starts_with(m_stem) ||
        !entry.ends_with(m_end))
        return false;
    const std::string_view random = entry.substr(m_stem.size(), kRandomLength);
    return random.find_first_not_of(kRandomChars) == std::string_view::npos;
}

std::string CSiblingName::FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b" gives "a", "/b" gives "/" and "b" gives ".". NameOf gives "" for a path ending in a
    // slash.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CSiblingName::NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace StreamIO
