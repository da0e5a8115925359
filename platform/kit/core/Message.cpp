/*
 * Keeps a message's data as one list of named, typed fields in the order they were added. The
 * typed adders go through Add and the finders through Find, so repeated adds under one name form
 * an array that is read back by index.
 */
#include <Message.h>

#include <cstring>

status_t BMessage::Add(const char* name, Value value) {
    if (name == nullptr || *name == '\0') {
        return B_BAD_VALUE;
    }
    fFields.push_back(Field{name, std::move(value)});
    return B_OK;
}

template <typename T>
const T* BMessage::Find(const char* name, int32 index) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Field& field : fFields) {
        const T* value = std::get_if<T>(&field.value);
        // The index drops only when both type and name match, so it counts matches and not fields:
        // with two refs under "refs", index 1 passes the first (1 becomes 0) and returns the
        // second.
        if (value != nullptr && field.name == name && index-- == 0) {
            return value;
        }
    }
    return nullptr;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
    return ref != nullptr ? Add(name, *ref) : B_BAD_VALUE;
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
    const entry_ref* found = Find<entry_ref>(name, index);
    if (found == nullptr || ref == nullptr) {
        return B_NAME_NOT_FOUND;
    }
    *ref = *found;
    return B_OK;
}

status_t BMessage::AddInt32(const char* name, int32 value) {
    return Add(name, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
    const int32* found = Find<int32>(name, 0);
    if (found == nullptr || value == nullptr) {
        return B_NAME_NOT_FOUND;
    }
    *value = *found;
    return B_OK;
}

status_t BMessage::AddString(const char* name, const char* value) {
    return value != nullptr ? Add(name, std::string(value)) : B_BAD_VALUE;
}

// The text handed out belongs to the message's own field, so copy it before adding to the message
// or letting it go.
status_t BMessage::FindString(const char* name, int32 index, const char** value) const {
    const std::string* found = Find<std::string>(name, index);
    if (found == nullptr || value == nullptr) {
        return B_NAME_NOT_FOUND;
    }
    *value = found->c_str();
    return B_OK;
}

status_t BMessage::AddPointer(const char* name, const void* pointer) {
    return Add(name, pointer);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const {
    // The search type must be exactly the stored one, const void*; the const is cast away only
    // afterwards.
    const void* const* found = Find<const void*>(name, 0);
    if (found == nullptr || pointer == nullptr) {
        return B_NAME_NOT_FOUND;
    }
    *pointer = const_cast<void*>(*found);
    return B_OK;
}
