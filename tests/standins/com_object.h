#pragma once
// The plumbing of the stand-ins' COM objects, written against C-style
// vtables: every slot of an interface first holds a stub that records the
// unexpected call and fails, and a stand-in then sets the methods it serves.
// Under the x64 calling convention the caller cleans up, so one stub shape
// serves every signature.
#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "standin_scene.h"

namespace hdb::standin {

// The record of a call that no stand-in method serves.
void record_unexpected(const char* interface_name, size_t slot);

template <const char* Name, size_t Slot>
HRESULT STDMETHODCALLTYPE unexpected_call(void*) {
    record_unexpected(Name, Slot);
    return E_NOTIMPL;
}

// A vtable of `Slots` slots, for interfaces that no packaged header declares:
// every slot the unexpected-call stub until a stand-in sets it.
template <size_t Slots, const char* Name>
std::array<void*, Slots> stub_slots() {
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array<void*, Slots>{reinterpret_cast<void*>(&unexpected_call<Name, I>)...};
    }
    (std::make_index_sequence<Slots>{});
}

// A function as a vtable slot.
template <typename F>
void* slot(F* function) {
    return reinterpret_cast<void*>(function);
}

// A vtable of `Vtbl`'s shape whose every slot is the unexpected-call stub.
template <typename Vtbl, const char* Name>
Vtbl stub_vtable() {
    constexpr size_t kSlots = sizeof(Vtbl) / sizeof(void*);
    const auto slots = stub_slots<kSlots, Name>();
    Vtbl table;
    std::memcpy(&table, slots.data(), sizeof(table));
    return table;
}

// A COM object: the interface pointer first, so that `This` is the object.
// `Self` derives from Object<Self, Interface>, adds no virtual member and is
// deleted on the last Release.
template <typename Self, typename Interface>
struct Object {
    Interface iface{};
    LONG refs = 1;

    Object() { ++live_objects(); }
    // Not virtual: the interface pointer must stay the object's first bytes.
    ~Object() { --live_objects(); }

    static Self* of(Interface* p) { return static_cast<Self*>(reinterpret_cast<Object*>(p)); }
    Interface* get() { return &iface; }

    static ULONG STDMETHODCALLTYPE add_ref(Interface* p) {
        return static_cast<ULONG>(InterlockedIncrement(&of(p)->refs));
    }
    static ULONG STDMETHODCALLTYPE release(Interface* p) {
        const LONG left = InterlockedDecrement(&of(p)->refs);
        if (left == 0) {
            delete of(p);
        }
        return static_cast<ULONG>(left);
    }
};

}  // namespace hdb::standin
