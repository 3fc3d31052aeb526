#pragma once
// GTK cannot take back a clipboard request, so its answer may come after the
// object that asked has gone. The request carries a number instead of the
// object, and the answer finds the object by it only while the object lives.
// UI thread only.

#include <cstdint>
#include <map>

template <class T> class CGtkAnswerTags
{
public:
    /// A new tag for object, passed to GTK as the request's data.
    static void* Add(T* object)
    {
        static std::uintptr_t last = 0;
        Live()[++last] = object;
        return reinterpret_cast<void*>(last);
    }
    /// The tag finds nobody from now on.
    static void Remove(void* tag) { Live().erase(reinterpret_cast<std::uintptr_t>(tag)); }
    /// The object of a tag; null once it has gone.
    static T* Find(void* tag)
    {
        const auto found = Live().find(reinterpret_cast<std::uintptr_t>(tag));
        return found == Live().end() ? nullptr : found->second;
    }

private:
    static std::map<std::uintptr_t, T*>& Live()
    {
        static std::map<std::uintptr_t, T*> live;
        return live;
    }
};
