/*
 * Checks a compile-time-friendly handler table against the group of commands it serves, and the
 * lookup of a handler by name.
 */
#include "commands/command_handlers.h"

#include <gtest/gtest.h>

namespace quarvex::commands {
namespace {

using access::ByDefault;

constexpr access::GroupCommand kGroup[] = {
    {"granted", ByDefault::kAllowed},
    {"listed", ByDefault::kNotAllowed},
};

constexpr CommandHandler<int> kGrantedOnly[] = {{"granted", 1}};
constexpr CommandHandler<int> kGrantedAndListed[] = {{"listed", 1}, {"granted", 2}};
// Leaves out "granted", which the group allows by default, so the table fails; kGrantedOnly may
// leave out "listed", which is not allowed by default.
constexpr CommandHandler<int> kListedOnly[] = {{"listed", 1}};
constexpr CommandHandler<int> kOutsideTheGroup[] = {{"granted", 1}, {"unlisted", 2}};
// Both names are in the group, yet a repeated name fails the table.
constexpr CommandHandler<int> kTwice[] = {{"granted", 1}, {"granted", 2}};

TEST(AnswersAsGranted, HoldsWhenTheGrantedCommandsAreAnsweredAndNothingOutsideTheGroup) {
  EXPECT_TRUE(answers_as_granted(kGroup, kGrantedOnly));
  EXPECT_TRUE(answers_as_granted(kGroup, kGrantedAndListed));
  EXPECT_FALSE(answers_as_granted(kGroup, kListedOnly));
  EXPECT_FALSE(answers_as_granted(kGroup, kOutsideTheGroup));
  EXPECT_FALSE(answers_as_granted(kGroup, kTwice));
}

TEST(FindHandler, FindsTheHandlerOfTheWholeName) {
  EXPECT_EQ(*find_handler(kGrantedAndListed, "granted"), 2);
  // A prefix of a name finds nothing.
  EXPECT_EQ(find_handler(kGrantedAndListed, "grant"), nullptr);
}

}  // namespace
}  // namespace quarvex::commands
