#pragma once

// Names shared by the window's files that open QML dialogs and read their results.
inline constexpr char kProgressPage[] = "KvProgressDialog.qml";
// The property a modal dialog's answer comes back in.
inline constexpr char kModalResult[] = "modal_result";
