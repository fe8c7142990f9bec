#pragma once

// Pages whose being open other features test: raised when the page opens,
// lowered when it closes (CDialogPageController, table in DialogPageTable.cpp).
enum class DialogPageFlag {
    BrowsePage,
    PuzzlePage,
    PageMorePage,
    PdfOpenPage,
    SharePage,
    BlurPreview,
    FilterDialog,
    ColorLevel,
    ColorSelection,
    CropPreview,
    WatermarkPreview,
};
