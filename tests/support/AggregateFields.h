#pragma once

// The fields of an aggregate (a struct without bases, constructors or private members), one by
// one and in declaration order, for tests that check every member of a struct without naming
// each: the field count, a reference to each field and, as the compiler spells it, its name.
//
// The count is the largest number of values that convert to anything with which the struct can
// be brace-initialised; the fields are then reached through one structured binding of that many
// names. A struct with a C array member miscounts (brace elision) and does not compile here.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace AggregateFields
{

// The largest field count the structured bindings below take.
constexpr std::size_t kMaxFields = 80;

namespace Detail
{

// Converts to any field type; only named in unevaluated initialisations.
struct AnyValue
{
    template <class T>
    operator T() const;
};

template <class T, std::size_t... I>
constexpr bool TakesValues(std::index_sequence<I...>)
{
    return requires { T{(void(I), AnyValue{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t CountFrom()
{
    if constexpr (N <= kMaxFields && TakesValues<T>(std::make_index_sequence<N + 1>{}))
        return CountFrom<T, N + 1>();
    else
        return N;
}

#define AGGREGATE_FIELDS_NAMES_1 f0
#define AGGREGATE_FIELDS_NAMES_2 AGGREGATE_FIELDS_NAMES_1, f1
#define AGGREGATE_FIELDS_NAMES_3 AGGREGATE_FIELDS_NAMES_2, f2
#define AGGREGATE_FIELDS_NAMES_4 AGGREGATE_FIELDS_NAMES_3, f3
#define AGGREGATE_FIELDS_NAMES_5 AGGREGATE_FIELDS_NAMES_4, f4
#define AGGREGATE_FIELDS_NAMES_6 AGGREGATE_FIELDS_NAMES_5, f5
#define AGGREGATE_FIELDS_NAMES_7 AGGREGATE_FIELDS_NAMES_6, f6
#define AGGREGATE_FIELDS_NAMES_8 AGGREGATE_FIELDS_NAMES_7, f7
#define AGGREGATE_FIELDS_NAMES_9 AGGREGATE_FIELDS_NAMES_8, f8
#define AGGREGATE_FIELDS_NAMES_10 AGGREGATE_FIELDS_NAMES_9, f9
#define AGGREGATE_FIELDS_NAMES_11 AGGREGATE_FIELDS_NAMES_10, f10
#define AGGREGATE_FIELDS_NAMES_12 AGGREGATE_FIELDS_NAMES_11, f11
#define AGGREGATE_FIELDS_NAMES_13 AGGREGATE_FIELDS_NAMES_12, f12
#define AGGREGATE_FIELDS_NAMES_14 AGGREGATE_FIELDS_NAMES_13, f13
#define AGGREGATE_FIELDS_NAMES_15 AGGREGATE_FIELDS_NAMES_14, f14
#define AGGREGATE_FIELDS_NAMES_16 AGGREGATE_FIELDS_NAMES_15, f15
#define AGGREGATE_FIELDS_NAMES_17 AGGREGATE_FIELDS_NAMES_16, f16
#define AGGREGATE_FIELDS_NAMES_18 AGGREGATE_FIELDS_NAMES_17, f17
#define AGGREGATE_FIELDS_NAMES_19 AGGREGATE_FIELDS_NAMES_18, f18
#define AGGREGATE_FIELDS_NAMES_20 AGGREGATE_FIELDS_NAMES_19, f19
#define AGGREGATE_FIELDS_NAMES_21 AGGREGATE_FIELDS_NAMES_20, f20
#define AGGREGATE_FIELDS_NAMES_22 AGGREGATE_FIELDS_NAMES_21, f21
#define AGGREGATE_FIELDS_NAMES_23 AGGREGATE_FIELDS_NAMES_22, f22
#define AGGREGATE_FIELDS_NAMES_24 AGGREGATE_FIELDS_NAMES_23, f23
#define AGGREGATE_FIELDS_NAMES_25 AGGREGATE_FIELDS_NAMES_24, f24
#define AGGREGATE_FIELDS_NAMES_26 AGGREGATE_FIELDS_NAMES_25, f25
#define AGGREGATE_FIELDS_NAMES_27 AGGREGATE_FIELDS_NAMES_26, f26
#define AGGREGATE_FIELDS_NAMES_28 AGGREGATE_FIELDS_NAMES_27, f27
#define AGGREGATE_FIELDS_NAMES_29 AGGREGATE_FIELDS_NAMES_28, f28
#define AGGREGATE_FIELDS_NAMES_30 AGGREGATE_FIELDS_NAMES_29, f29
#define AGGREGATE_FIELDS_NAMES_31 AGGREGATE_FIELDS_NAMES_30, f30
#define AGGREGATE_FIELDS_NAMES_32 AGGREGATE_FIELDS_NAMES_31, f31
#define AGGREGATE_FIELDS_NAMES_33 AGGREGATE_FIELDS_NAMES_32, f32
#define AGGREGATE_FIELDS_NAMES_34 AGGREGATE_FIELDS_NAMES_33, f33
#define AGGREGATE_FIELDS_NAMES_35 AGGREGATE_FIELDS_NAMES_34, f34
#define AGGREGATE_FIELDS_NAMES_36 AGGREGATE_FIELDS_NAMES_35, f35
#define AGGREGATE_FIELDS_NAMES_37 AGGREGATE_FIELDS_NAMES_36, f36
#define AGGREGATE_FIELDS_NAMES_38 AGGREGATE_FIELDS_NAMES_37, f37
#define AGGREGATE_FIELDS_NAMES_39 AGGREGATE_FIELDS_NAMES_38, f38
#define AGGREGATE_FIELDS_NAMES_40 AGGREGATE_FIELDS_NAMES_39, f39
#define AGGREGATE_FIELDS_NAMES_41 AGGREGATE_FIELDS_NAMES_40, f40
#define AGGREGATE_FIELDS_NAMES_42 AGGREGATE_FIELDS_NAMES_41, f41
#define AGGREGATE_FIELDS_NAMES_43 AGGREGATE_FIELDS_NAMES_42, f42
#define AGGREGATE_FIELDS_NAMES_44 AGGREGATE_FIELDS_NAMES_43, f43
#define AGGREGATE_FIELDS_NAMES_45 AGGREGATE_FIELDS_NAMES_44, f44
#define AGGREGATE_FIELDS_NAMES_46 AGGREGATE_FIELDS_NAMES_45, f45
#define AGGREGATE_FIELDS_NAMES_47 AGGREGATE_FIELDS_NAMES_46, f46
#define AGGREGATE_FIELDS_NAMES_48 AGGREGATE_FIELDS_NAMES_47, f47
#define AGGREGATE_FIELDS_NAMES_49 AGGREGATE_FIELDS_NAMES_48, f48
#define AGGREGATE_FIELDS_NAMES_50 AGGREGATE_FIELDS_NAMES_49, f49
#define AGGREGATE_FIELDS_NAMES_51 AGGREGATE_FIELDS_NAMES_50, f50
#define AGGREGATE_FIELDS_NAMES_52 AGGREGATE_FIELDS_NAMES_51, f51
#define AGGREGATE_FIELDS_NAMES_53 AGGREGATE_FIELDS_NAMES_52, f52
#define AGGREGATE_FIELDS_NAMES_54 AGGREGATE_FIELDS_NAMES_53, f53
#define AGGREGATE_FIELDS_NAMES_55 AGGREGATE_FIELDS_NAMES_54, f54
#define AGGREGATE_FIELDS_NAMES_56 AGGREGATE_FIELDS_NAMES_55, f55
#define AGGREGATE_FIELDS_NAMES_57 AGGREGATE_FIELDS_NAMES_56, f56
#define AGGREGATE_FIELDS_NAMES_58 AGGREGATE_FIELDS_NAMES_57, f57
#define AGGREGATE_FIELDS_NAMES_59 AGGREGATE_FIELDS_NAMES_58, f58
#define AGGREGATE_FIELDS_NAMES_60 AGGREGATE_FIELDS_NAMES_59, f59
#define AGGREGATE_FIELDS_NAMES_61 AGGREGATE_FIELDS_NAMES_60, f60
#define AGGREGATE_FIELDS_NAMES_62 AGGREGATE_FIELDS_NAMES_61, f61
#define AGGREGATE_FIELDS_NAMES_63 AGGREGATE_FIELDS_NAMES_62, f62
#define AGGREGATE_FIELDS_NAMES_64 AGGREGATE_FIELDS_NAMES_63, f63
#define AGGREGATE_FIELDS_NAMES_65 AGGREGATE_FIELDS_NAMES_64, f64
#define AGGREGATE_FIELDS_NAMES_66 AGGREGATE_FIELDS_NAMES_65, f65
#define AGGREGATE_FIELDS_NAMES_67 AGGREGATE_FIELDS_NAMES_66, f66
#define AGGREGATE_FIELDS_NAMES_68 AGGREGATE_FIELDS_NAMES_67, f67
#define AGGREGATE_FIELDS_NAMES_69 AGGREGATE_FIELDS_NAMES_68, f68
#define AGGREGATE_FIELDS_NAMES_70 AGGREGATE_FIELDS_NAMES_69, f69
#define AGGREGATE_FIELDS_NAMES_71 AGGREGATE_FIELDS_NAMES_70, f70
#define AGGREGATE_FIELDS_NAMES_72 AGGREGATE_FIELDS_NAMES_71, f71
#define AGGREGATE_FIELDS_NAMES_73 AGGREGATE_FIELDS_NAMES_72, f72
#define AGGREGATE_FIELDS_NAMES_74 AGGREGATE_FIELDS_NAMES_73, f73
#define AGGREGATE_FIELDS_NAMES_75 AGGREGATE_FIELDS_NAMES_74, f74
#define AGGREGATE_FIELDS_NAMES_76 AGGREGATE_FIELDS_NAMES_75, f75
#define AGGREGATE_FIELDS_NAMES_77 AGGREGATE_FIELDS_NAMES_76, f76
#define AGGREGATE_FIELDS_NAMES_78 AGGREGATE_FIELDS_NAMES_77, f77
#define AGGREGATE_FIELDS_NAMES_79 AGGREGATE_FIELDS_NAMES_78, f78
#define AGGREGATE_FIELDS_NAMES_80 AGGREGATE_FIELDS_NAMES_79, f79

} // namespace Detail

template <class T>
constexpr std::size_t Count()
{
    static_assert(std::is_aggregate_v<T> && std::is_class_v<T>);
    constexpr std::size_t nCount = Detail::CountFrom<T>();
    static_assert(nCount <= kMaxFields, "more fields than the bindings take: raise kMaxFields");
    return nCount;
}

// A tuple of references to the object's fields.
template <class T>
constexpr auto Tie(T& object)
{
    constexpr std::size_t N = Count<std::remove_cv_t<T>>();
    if constexpr (N == 0)
        return std::tie();
#define AGGREGATE_FIELDS_CASE(n)                                                                                      \
    else if constexpr (N == n)                                                                                         \
    {                                                                                                                  \
        auto& [AGGREGATE_FIELDS_NAMES_##n] = object;                                                                   \
        return std::tie(AGGREGATE_FIELDS_NAMES_##n);                                                                   \
    }
    AGGREGATE_FIELDS_CASE(1) AGGREGATE_FIELDS_CASE(2) AGGREGATE_FIELDS_CASE(3) AGGREGATE_FIELDS_CASE(4)
    AGGREGATE_FIELDS_CASE(5) AGGREGATE_FIELDS_CASE(6) AGGREGATE_FIELDS_CASE(7) AGGREGATE_FIELDS_CASE(8)
    AGGREGATE_FIELDS_CASE(9) AGGREGATE_FIELDS_CASE(10) AGGREGATE_FIELDS_CASE(11) AGGREGATE_FIELDS_CASE(12)
    AGGREGATE_FIELDS_CASE(13) AGGREGATE_FIELDS_CASE(14) AGGREGATE_FIELDS_CASE(15) AGGREGATE_FIELDS_CASE(16)
    AGGREGATE_FIELDS_CASE(17) AGGREGATE_FIELDS_CASE(18) AGGREGATE_FIELDS_CASE(19) AGGREGATE_FIELDS_CASE(20)
    AGGREGATE_FIELDS_CASE(21) AGGREGATE_FIELDS_CASE(22) AGGREGATE_FIELDS_CASE(23) AGGREGATE_FIELDS_CASE(24)
    AGGREGATE_FIELDS_CASE(25) AGGREGATE_FIELDS_CASE(26) AGGREGATE_FIELDS_CASE(27) AGGREGATE_FIELDS_CASE(28)
    AGGREGATE_FIELDS_CASE(29) AGGREGATE_FIELDS_CASE(30) AGGREGATE_FIELDS_CASE(31) AGGREGATE_FIELDS_CASE(32)
    AGGREGATE_FIELDS_CASE(33) AGGREGATE_FIELDS_CASE(34) AGGREGATE_FIELDS_CASE(35) AGGREGATE_FIELDS_CASE(36)
    AGGREGATE_FIELDS_CASE(37) AGGREGATE_FIELDS_CASE(38) AGGREGATE_FIELDS_CASE(39) AGGREGATE_FIELDS_CASE(40)
    AGGREGATE_FIELDS_CASE(41) AGGREGATE_FIELDS_CASE(42) AGGREGATE_FIELDS_CASE(43) AGGREGATE_FIELDS_CASE(44)
    AGGREGATE_FIELDS_CASE(45) AGGREGATE_FIELDS_CASE(46) AGGREGATE_FIELDS_CASE(47) AGGREGATE_FIELDS_CASE(48)
    AGGREGATE_FIELDS_CASE(49) AGGREGATE_FIELDS_CASE(50) AGGREGATE_FIELDS_CASE(51) AGGREGATE_FIELDS_CASE(52)
    AGGREGATE_FIELDS_CASE(53) AGGREGATE_FIELDS_CASE(54) AGGREGATE_FIELDS_CASE(55) AGGREGATE_FIELDS_CASE(56)
    AGGREGATE_FIELDS_CASE(57) AGGREGATE_FIELDS_CASE(58) AGGREGATE_FIELDS_CASE(59) AGGREGATE_FIELDS_CASE(60)
    AGGREGATE_FIELDS_CASE(61) AGGREGATE_FIELDS_CASE(62) AGGREGATE_FIELDS_CASE(63) AGGREGATE_FIELDS_CASE(64)
    AGGREGATE_FIELDS_CASE(65) AGGREGATE_FIELDS_CASE(66) AGGREGATE_FIELDS_CASE(67) AGGREGATE_FIELDS_CASE(68)
    AGGREGATE_FIELDS_CASE(69) AGGREGATE_FIELDS_CASE(70) AGGREGATE_FIELDS_CASE(71) AGGREGATE_FIELDS_CASE(72)
    AGGREGATE_FIELDS_CASE(73) AGGREGATE_FIELDS_CASE(74) AGGREGATE_FIELDS_CASE(75) AGGREGATE_FIELDS_CASE(76)
    AGGREGATE_FIELDS_CASE(77) AGGREGATE_FIELDS_CASE(78) AGGREGATE_FIELDS_CASE(79) AGGREGATE_FIELDS_CASE(80)
#undef AGGREGATE_FIELDS_CASE
}

namespace Detail
{

template <class T>
struct Holder
{
    T value;
};
// Never defined: only the addresses of its fields are taken, at compile time.
template <class T>
extern const Holder<T> kNamingObject;

template <auto pField>
consteval std::string_view Signature()
{
    return __PRETTY_FUNCTION__;
}

// The member's name out of the signature's "pField = (& object.<...>::value.T::name)".
constexpr std::string_view NameInSignature(std::string_view signature)
{
    const std::size_t start = signature.find("pField = ");
    if (start == std::string_view::npos)
        return {};
    std::string_view argument = signature.substr(start);
    argument = argument.substr(0, argument.find_first_of(";]"));
    while (!argument.empty() && argument.back() == ')')
        argument.remove_suffix(1);
    const std::size_t last = argument.find_last_of(":.");
    return last == std::string_view::npos ? std::string_view() : argument.substr(last + 1);
}

} // namespace Detail

// The name of field I of T as declared; empty where the compiler does not spell it out.
template <class T, std::size_t I>
constexpr std::string_view Name()
{
    return Detail::NameInSignature(
        Detail::Signature<&std::get<I>(Tie(Detail::kNamingObject<T>.value))>());
}

// Calls visit(field, std::integral_constant<std::size_t, I>) for each field I of the object.
template <class T, class Visit>
void ForEach(T& object, Visit&& visit)
{
    auto fields = Tie(object);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(std::get<I>(fields), std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

} // namespace AggregateFields
