#pragma once
// Compile-time checks for classes that own a handle or point into themselves: a copy would
// share or dangle what the object owns, so it may be neither copied nor moved.

#include <type_traits>

namespace testsupport {

template <typename T>
constexpr bool neitherCopiedNorMoved =
    !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
    !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>;

} // namespace testsupport

#define STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(T)                                   \
    static_assert(testsupport::neitherCopiedNorMoved<T>, #T " must be neither copied nor moved")
