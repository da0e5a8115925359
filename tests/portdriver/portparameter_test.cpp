// DRAVLET_PORT: which values choose which backend, and what the user is told about the others.
#include "portparameter.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace portdriver {
namespace {

// Feeds port texts straight to ParsePortParameter, without setting DRAVLET_PORT or opening a port.
// One suite compares the PortParameter it fills in with the expected one; the other checks the
// error number and the message of each refusal. Each table row runs as a test of its own, so
// another accepted form or another refusal needs only a row.
struct GoodValue {
    const char* value;
    PortParameter expected;
};

// The table holds a null value for the unset variable, and streaming a null char pointer is
// undefined, so it is printed as a word.
void PrintTo(const GoodValue& value, std::ostream* out) {
    *out << (value.value ? value.value : "(unset)");
}

class GoodPortValue : public testing::TestWithParam<GoodValue> {};

TEST_P(GoodPortValue, ChoosesItsBackend) {
    // Starting as port I/O means that a row expecting ppdev or sim passes only if the parser
    // really replaces the value.
    PortParameter parameter = IoParameter{};
    Failure failure;
    ASSERT_TRUE(ParsePortParameter(GetParam().value, parameter, failure)) << failure.message;
    EXPECT_EQ(parameter, GetParam().expected);
}

// Null and empty both give the default device. The highest base is 0xfffd, since the third
// register then lies at 0xffff. Options come in any order, and only the first colon separates, so
// "sim:a:b" names the folder "a:b". A dead-after of 0 is a value, distinct from the empty one that
// stands for no such option.
INSTANTIATE_TEST_SUITE_P(
    Values, GoodPortValue,
    testing::Values(
        GoodValue{nullptr, PpdevParameter{"/dev/parport0"}},
        GoodValue{"", PpdevParameter{"/dev/parport0"}},
        GoodValue{"ppdev:/dev/parport1", PpdevParameter{"/dev/parport1"}},
        GoodValue{"io:0x378", IoParameter{0x378}}, GoodValue{"io:0XD010", IoParameter{0xD010}},
        GoodValue{"io:0xfffd", IoParameter{0xFFFD}},
        GoodValue{"sim:/tmp/copier", SimParameter{"/tmp/copier", false, 0, false, {}}},
        GoodValue{"sim:out,requests", SimParameter{"out", true, 0, false, {}}},
        GoodValue{"sim:out,busy=8192", SimParameter{"out", false, 8192, false, {}}},
        GoodValue{"sim:out,dead,busy=3,requests", SimParameter{"out", true, 3, true, {}}},
        GoodValue{"sim:a:b", SimParameter{"a:b", false, 0, false, {}}},
        GoodValue{"sim:out,dead-after=4667,busy=2", SimParameter{"out", false, 2, false, 4667}},
        GoodValue{"sim:out,dead-after=0", SimParameter{"out", false, 0, false, 0}}));

// The reason is a part of the message that tells this refusal from the others, not the whole
// message.
struct BadValue {
    const char* value;
    const char* reason;
};

void PrintTo(const BadValue& value, std::ostream* out) {
    *out << value.value;
}

class BadPortValue : public testing::TestWithParam<BadValue> {};

TEST_P(BadPortValue, IsRefusedWithTheAcceptedForms) {
    PortParameter parameter;
    Failure failure;
    ASSERT_FALSE(ParsePortParameter(GetParam().value, parameter, failure));
    EXPECT_EQ(failure.error, EINVAL);
    const std::string& message = failure.message;
    // The value is quoted whole, even where just one of its options is at fault.
    EXPECT_NE(message.find(std::string("DRAVLET_PORT=\"") + GetParam().value + "\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    for (const char* form : {"ppdev:PATH", "io:0xADDR", "sim:DIR[,requests][,busy=K][,dead]"}) {
        EXPECT_NE(message.find(form), std::string::npos) << form << " missing in: " << message;
    }
}

// The numbers sit just past a limit: 0xfffe would put the third register at 0x10000, and
// 4294967296 is 2^32. 0x100000378 cut to 32 bits would be the valid 0x378, so it must be refused
// rather than shortened. A trailing comma counts as an option with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Values, BadPortValue,
    testing::Values(BadValue{"parport0", "not a port"}, BadValue{"lpt:0x378", "not a port"},
                    BadValue{"SIM:out", "not a port"}, BadValue{"ppdev:", "needs a device path"},
                    BadValue{"io:378", "hexadecimal"}, BadValue{"io:0x", "hexadecimal"},
                    BadValue{"io:0x37g", "hexadecimal"}, BadValue{"io:0x100000378", "hexadecimal"},
                    BadValue{"io:0xfffe", "within 0xffff"}, BadValue{"sim:", "needs a directory"},
                    BadValue{"sim:,requests", "needs a directory"},
                    BadValue{"sim:out,busy", "unknown option \"busy\""},
                    BadValue{"sim:out,busy=", "decimal"}, BadValue{"sim:out,busy=-1", "decimal"},
                    BadValue{"sim:out,busy=4294967296", "decimal"},
                    BadValue{"sim:out,requests,fast", "unknown option \"fast\""},
                    BadValue{"sim:out,dead-after=", "decimal"},
                    BadValue{"sim:out,dead-after=1k", "decimal"},
                    BadValue{"sim:out,", "unknown option \"\""}));

}  // namespace
}  // namespace portdriver
