#pragma once
// The guide page's fixed texts: three steps to get Claude working, the card
// on which computer control Claude should use, and the sample requests that
// a click copies to the clipboard.
#include <array>
#include <string>
#include <string_view>

namespace hdb::gui {

struct GuideStep {
    std::string_view number;
    std::string_view title;
    std::string_view body;
};

inline constexpr std::string_view kGuideTitle = "Hướng dẫn";
inline constexpr std::string_view kGuideSubtitle =
    "Ba bước để Claude bắt đầu dùng phần mềm trên máy của bạn.";

inline constexpr std::array<GuideStep, 3> kGuideSteps = {{
    {"1", "Kết nối vào Claude Desktop",
     "Ở trang Tổng quan, bấm “Kết nối”. Sau đó thoát hẳn Claude Desktop và mở lại."},
    {"2", "Cấp quyền (chỉ trên Mac)",
     "Bật Claude trong Ghi màn hình (Screen Recording) và Trợ năng (Accessibility). Trên "
     "Windows: nếu phần mềm cần điều khiển chạy bằng quyền Admin, hãy mở Claude bằng quyền "
     "Admin."},
    {"3", "Ra lệnh cho Claude",
     "Mô tả rõ việc cần làm, chia thành bước nhỏ. Claude sẽ tự thao tác trên phần mềm rồi "
     "kiểm tra lại."},
}};

inline constexpr std::string_view kToolCardTitle = "Để Claude dùng đúng Halvenor Deskbridge";
inline constexpr std::string_view kToolCardBody =
    "Bản thân Claude Desktop cũng có sẵn tính năng “điều khiển máy tính” riêng (xin quyền từng "
    "ứng dụng). Nếu Claude lỡ dùng tính năng đó thay vì Halvenor Deskbridge thì các cài đặt an "
    "toàn của bạn (chế độ hỏi, danh sách phần mềm được phép, giới hạn thư mục, dừng khẩn cấp) "
    "sẽ KHÔNG áp dụng. Mở khung chat từ nút trong app này, Claude đã được dặn luôn ưu tiên công "
    "cụ của Halvenor Deskbridge. Nếu Claude vẫn tự xin quyền từng ứng dụng, bạn có thể tắt tính "
    "năng điều khiển máy có sẵn trong phần Cài đặt của Claude Desktop, hoặc chỉ cần nhắc trong "
    "chat: “dùng công cụ Halvenor Deskbridge để làm”.";

inline constexpr std::string_view kSampleCardTitle = "Câu lệnh mẫu (bấm để sao chép)";
inline constexpr std::array<std::string_view, 3> kSamplePrompts = {
    "Cho tôi biết cửa sổ đang mở có gì.",
    "Mở Excel, tạo bảng chấm công tháng này cho 10 nhân viên, lưu vào Desktop.",
    "Trong TIA Portal, tạo khối FB 'Motor_Control' bằng SCL có Start, Stop, Run tự giữ, rồi "
    "Compile. Không được Download xuống PLC.",
};
inline constexpr std::string_view kStopTip =
    "Mẹo dừng khẩn cấp: kéo chuột thật nhanh vào góc trên bên trái màn hình.";

// A sample as its button shows it: whole up to 95 characters (code
// points), else its first 92 and "...". A click copies the whole sample.
std::string sample_label(std::string_view sample);

// The names of the widgets of step `i` ("card", "badge", "title", "body")
// and of sample `i`.
std::string guide_step_name(size_t i, const char* part);
std::string guide_sample_name(size_t i);

}  // namespace hdb::gui
