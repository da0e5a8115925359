// Messages: a command code and named data fields.
#pragma once

#include <Entry.h>
#include <SupportDefs.h>

#include <string>
#include <variant>
#include <vector>

// Carries a command code in what and a flat list of named values. Each value is a variant holding
// exactly one of four kinds: an entry, an int32, a string or an address. The typed Add and Find
// calls are the way in and out, since the list itself is private.
class BMessage {
public:
    uint32 what = 0;

    BMessage() = default;
    explicit BMessage(uint32 command) : what(command) {}

    status_t AddRef(const char* name, const entry_ref* ref);
    status_t FindRef(const char* name, entry_ref* ref) const { return FindRef(name, 0, ref); }
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;

    status_t AddInt32(const char* name, int32 value);
    status_t FindInt32(const char* name, int32* value) const;

    status_t AddString(const char* name, const char* value);
    status_t FindString(const char* name, const char** value) const {
        return FindString(name, 0, value);
    }
    status_t FindString(const char* name, int32 index, const char** value) const;

    // Only the address is stored, and copying the message copies just that, so the object must
    // outlive its use by the receiver.
    status_t AddPointer(const char* name, const void* pointer);
    status_t FindPointer(const char* name, void** pointer) const;

    int32 CountFields() const { return static_cast<int32>(fFields.size()); }
    bool IsEmpty() const { return fFields.empty(); }
    // Drops the fields but leaves what unchanged.
    void MakeEmpty() { fFields.clear(); }

private:
    using Value = std::variant<entry_ref, int32, std::string, const void*>;
    struct Field {
        std::string name;
        Value value;
    };

    status_t Add(const char* name, Value value);
    template <typename T>
    const T* Find(const char* name, int32 index) const;

    std::vector<Field> fFields;
};
