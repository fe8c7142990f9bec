#pragma once

// Names shared by the code that opens QML dialogs and reads their results.
inline constexpr char kProgressPage[] = "KvProgressDialog.qml";
// The property a modal dialog's answer comes back in.
inline constexpr char kModalResult[] = "modal_result";
