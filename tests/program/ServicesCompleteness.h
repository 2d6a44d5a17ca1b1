#pragma once

#include "support/AggregateFields.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

// The members of a services or hooks struct that the program left empty: null pointers, empty
// functions and smart pointers, in nested structs too. Plain values are not judged: whether a
// number or a text is "unset" is for each test to say.

// A member that may stay empty, named by its member pointers from the struct checked (one to
// three deep: {&A::b, "why"}, {&A::b, &B::c, "why"}), with the reason beside it.
template <class Root>
struct OptionalSeam
{
    template <class M>
    OptionalSeam(M Root::*pMember, std::string why)
        : address([pMember](const Root& root) -> const void* { return &(root.*pMember); }), type(typeid(M)),
          reason(std::move(why))
    {
    }
    template <class M1, class M2>
    OptionalSeam(M1 Root::*pOuter, M2 M1::*pMember, std::string why)
        : address([pOuter, pMember](const Root& root) -> const void* { return &(root.*pOuter.*pMember); }),
          type(typeid(M2)), reason(std::move(why))
    {
    }
    template <class M1, class M2, class M3>
    OptionalSeam(M1 Root::*pOuter, M2 M1::*pMiddle, M3 M2::*pMember, std::string why)
        : address([pOuter, pMiddle, pMember](const Root& root) -> const void* {
              return &(root.*pOuter.*pMiddle.*pMember);
          }),
          type(typeid(M3)), reason(std::move(why))
    {
    }

    std::function<const void*(const Root&)> address;
    // With the address: a nested struct and its first member share one.
    std::type_index type;
    std::string reason;
};

namespace ServicesCompleteness
{

inline std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> pName(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && pName ? std::string(pName.get()) : std::string(type.name());
    const std::pair<std::string_view, std::string_view> shorter[] = {
        {"(anonymous namespace)::", ""},
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"},
        {", std::allocator<std::string > >", ">"},
    };
    for (const auto& [from, to] : shorter)
        for (size_t at; (at = name.find(from)) != std::string::npos;)
            name.replace(at, from.size(), to);
    return name;
}

template <class T>
struct IsSpecial : std::false_type
{
};
template <class T, std::size_t N>
struct IsSpecial<std::array<T, N>> : std::true_type
{
};

template <class F>
struct IsFunction : std::false_type
{
};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type
{
};
template <class T>
struct IsSmartPointer : std::false_type
{
};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type
{
};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type
{
};

// A struct whose members are checked one by one.
template <class F>
constexpr bool kIsNested = std::is_class_v<F> && std::is_aggregate_v<F> && !IsSpecial<F>::value;

template <class F>
bool IsEmpty(const F& field)
{
    if constexpr (std::is_pointer_v<F> || IsFunction<F>::value || IsSmartPointer<F>::value)
        return !field;
    else
        return false;
}

template <class Root, class T>
void Collect(const Root& root, const T& object, const std::string& path, const std::vector<OptionalSeam<Root>>& seams,
             std::vector<std::string>& empty)
{
    AggregateFields::ForEach(object, [&]<std::size_t I>(const auto& field, std::integral_constant<std::size_t, I>) {
        using F = std::remove_cvref_t<decltype(field)>;
        const std::string_view name = AggregateFields::Name<T, I>();
        const std::string where = path + "." + (name.empty() ? "#" + std::to_string(I) : std::string(name));
        for (const OptionalSeam<Root>& seam : seams)
            if (seam.address(root) == &field && seam.type == typeid(F))
            {
                // The list names what is empty, and only that.
                if constexpr (!kIsNested<F>)
                    if (!IsEmpty(field))
                        empty.push_back(where + " is set: take it off the optional seams (" + seam.reason + ")");
                return;
            }
        if constexpr (kIsNested<F>)
            Collect(root, field, where, seams, empty);
        else if (IsEmpty(field))
            empty.push_back(where + " (field " + std::to_string(I) + " of " + TypeName(typeid(T)) + ": " +
                            TypeName(typeid(F)) + ")");
    });
}

} // namespace ServicesCompleteness

// "STRUCT.member (field n of STRUCT: type)" for each empty member the seams do not name, and
// "STRUCT.member is set: ..." for a seam whose member is not empty.
template <class Root>
std::vector<std::string> EmptyMembers(const Root& services, const std::vector<OptionalSeam<Root>>& seams = {})
{
    std::vector<std::string> empty;
    ServicesCompleteness::Collect(services, services, ServicesCompleteness::TypeName(typeid(Root)), seams, empty);
    return empty;
}
