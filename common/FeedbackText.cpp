// The about box's two mail templates, joined from their fixed pieces in order.
#include "common/FeedbackText.h"

#include "win16/codepage.h"

#include <initializer_list>

namespace common {
namespace {

// A setting from the profile, cut so that a hand-edited value cannot push the end mark out.
std::string Bounded(const std::string& value) {
    return value.substr(0, win16::Cp932CutLength(value, kFeedbackSettingBytes));
}

std::string Join(std::initializer_list<const char*> pieces) {
    std::string text;
    for (const char* piece : pieces)
        text += SJ(piece);
    return text;
}

} // namespace

std::string FeedbackTemplate(const std::string& to, const std::string& signature) {
    return "TO:" + Bounded(to) + "\n" +
           Join({"SUB:Korvan 要望意見\n\n\n", "-- Korvan 要望・意見書--\n\n",
                 "1.使った感想\n\n\n\n\n", "2.要望機能(できるだけ詳しく箇条書きで)\n",
                 "  (1)\n", "  (2)\n", "  (3)\n", "  (4)\n\n\n", "3.環境を教えてください。\n",
                 "  (1)HARD\n", "  (2)SOFT\n\n",
                 " 貴重なご意見ありがとうございました。出来る限り、反映させていきますので\n",
                 "今後とも、「Korvan」をよろしくお願い致します。\n\n"}) +
           std::string(14, ' ') + Bounded(signature) + "\n" + "/E";
}

std::string FaultReportTemplate(const std::string& to) {
    return "TO:" + Bounded(to) + "\n" +
           Join({"SUB:Korvan 障害報告\n\n\n", "-- Korvan 障害報告--\n\n",
                 "1.障害内容(できるだけ詳しく)\n\n\n\n\n", "2.障害が起こったオペレーション(箇条書き)\n",
                 "  (1)\n", "  (2)\n", "  (3)\n", "  (4)\n\n\n", "3.発生環境\n", "  (1)HARD\n",
                 "  (2)OS\n", "  (3)発生時に動作していたソフト\n\n/E"});
}

} // namespace common
