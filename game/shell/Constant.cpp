/*
 * Defines the build's settings as views over the character arrays of constant_values, without
 * copying the texts.
 */
#include "game/shell/Constant.h"

#include <cstddef>

#include "game/shell/ConstantValues.h"

namespace game {

namespace {
// Takes the length from the array type: "APK" is a char[4], so N - 1 drops the closing zero and
// the view has length 3. An empty text has N = 1 and gives length 0.
template <std::size_t N>
constexpr std::string_view text(const char (&chars)[N]) {
    return std::string_view(chars, N - 1);
}
} // namespace

namespace v = constant_values;

std::string_view Constant::channel_ = text(v::CHANNEL);
// A reference to channel_, so whatever ChannelForTest puts there is what readers of CHANNEL see
// next, while they cannot write through it.
const std::string_view& Constant::CHANNEL = Constant::channel_;
const std::string_view Constant::BYTEDANCE_AD_BANNER_SID = text(v::BYTEDANCE_AD_BANNER_SID);
const std::string_view Constant::BYTEDANCE_AD_INTER_SID = text(v::BYTEDANCE_AD_INTER_SID);
const std::string_view Constant::BYTEDANCE_AD_REWARDVIDEO_SID = text(v::BYTEDANCE_AD_REWARDVIDEO_SID);
const std::string_view Constant::KS_AD_INTER_SID = text(v::KS_AD_INTER_SID);
const std::string_view Constant::KS_AD_REWARDVIDEO_SID = text(v::KS_AD_REWARDVIDEO_SID);
const std::string_view Constant::APP_SERVER_URL = text(v::APP_SERVER_URL);
const std::string_view Constant::yonghuxieyi = text(v::yonghuxieyi);
const std::string_view Constant::yingsi = text(v::yingsi);
const std::string_view Constant::yonghuxieyi_en = text(v::yonghuxieyi_en);
const std::string_view Constant::yingsi_en = text(v::yingsi_en);
const std::string_view Constant::PRODUCT_NAME = text(v::PRODUCT_NAME);
const std::string_view Constant::PACKAGE_IDENTIFIER = text(v::PACKAGE_IDENTIFIER);
const std::string_view Constant::VERSION = text(v::VERSION);
const std::string_view Constant::COMPANY = text(v::COMPANY);
const std::string_view Constant::EMAIL = text(v::EMAIL);
const std::string_view Constant::ADDRESS = text(v::ADDRESS);

} // namespace game
