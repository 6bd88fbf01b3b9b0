#pragma once
// The tests' one way to run the game under another channel code: while a ChannelForTest is
// alive, Constant::CHANNEL reads its code; the compiled code comes back when it goes. The
// shipped program never includes this header, so it only ever reads the compiled code.
#include <string>
#include <string_view>

#include "game/shell/Constant.h"

namespace game {

class ChannelForTest {
public:
    explicit ChannelForTest(std::string code) : code_(std::move(code)), saved_(Constant::channel_) {
        Constant::channel_ = code_;
    }
    ~ChannelForTest() { Constant::channel_ = saved_; }
    ChannelForTest(const ChannelForTest&) = delete;
    ChannelForTest& operator=(const ChannelForTest&) = delete;

private:
    std::string code_;
    std::string_view saved_;
};

} // namespace game
