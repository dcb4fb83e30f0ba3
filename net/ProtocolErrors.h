#pragma once
// Texts of the protocol errors that end a connection with reason 4. Nothing
// shows them; they are kept for diagnosis.

inline constexpr const char16_t* kErrorNothingSentYet = u"已停止";
inline constexpr const char16_t* kErrorBadKind = u"数据包版本错误";
inline constexpr const char16_t* kErrorTooLarge = u"数据包太大";
inline constexpr const char16_t* kErrorTooSmall = u"数据包大小错误";
inline constexpr const char16_t* kErrorCheckCode = u"数据包校验码错误";
inline constexpr const char16_t* kErrorReceiveQueueFull = u"接收队列已满";
inline constexpr const char16_t* kErrorSendQueueFull = u"发送队列已满";
