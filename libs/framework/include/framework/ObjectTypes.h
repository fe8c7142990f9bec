#pragma once

// Numbers and names shared by the framework, the program, the object libraries
// and the plug-ins. Values are part of stored documents and of the calls between
// them; never renumber.

// ---------------------------------------------------------------------------
// Object types (`GetType`); a page object's graphics item answers 65536 + type.
enum ObjectType {
    OT_IMAGE = 3,
    OT_VECTOR_LEGACY = 5,      // no creator; kept by the placeholder
    OT_TEXT = 7,
    OT_EFFECTLAYER = 8,
    OT_GROUP = 1010,
    OT_SCRIBBLE = 1020,
    OT_BASE_SCRIBBLE = 1030,
    OT_STAMP_SCRIBBLE = 1031,
    OT_SMART_PEN = 1040,
    OT_LINE = 1100,
    OT_SIMPLE_LINE = 1150,
    OT_ARROW_LINE = 1151,
    OT_SHAPE = 1210,           // per-type defaults only; no creator
    OT_MATH_TOOL = 1300,
    OT_MATH_FUNCTION = 1400,
    OT_TEACHING = 2200,        // no creator
    OT_FIRE = 2210,
    OT_CANDLE = 2220,
    OT_FREE_PAINT = 2230,
    OT_CHEMICAL_FORMULA = 10200,
    OT_CHEMICAL = 10210,
    OT_ART_TEXT = 10211,
    OT_PHYSICAL = 10220,
    OT_MATH_FORMULA = 10300,
    OT_MATH = 10310,
    OT_WORD_CARD = 11200,
    OT_ANIMATED_IMAGE = 11300,
    OT_BUBBLE = 11301,
    OT_VP_LIST = 11302,
    OT_VP_VARIABLE = 11303,
    OT_VP_TIMER = 11304,
    OT_SOUND = 11400,
    OT_VIDEO = 11401,
    OT_SVG = 11500,
    OT_MODEL_3D = 11600,       // no creator
    OT_BEZIER_PEN = 13001,
    OT_SVG_SHAPE = 13002,
    OT_NO_OBJECT = 13004,      // "nothing to create" answer of IKvCallback::toolToObjectType
    OT_SLICE = 13005,
    OT_SVG_FROM_FILE = 13006,

    // Kinds internal to the framework; never created through the object factory.
    OT_INTERNAL_FIRST = 900,
    OT_SELECTION = 900,
    OT_PIXEL_MASK = 901,
    OT_VECTOR_MASK = 902,
    OT_CHANNEL = 903,
    OT_PLACEHOLDER = 904,
    OT_PEN_LAYER = 905,
    OT_INTERNAL_LAST = 999
};

// QGraphicsItem::UserType; an object's item type is this plus its object type.
constexpr int kObjectItemTypeBase = 65536;
constexpr int objectItemType(int objectType) { return kObjectItemTypeBase + objectType; }

constexpr bool isFrameworkInternalType(int type)
{
    return type >= OT_INTERNAL_FIRST && type <= OT_INTERNAL_LAST;
}

// Item data key set to false by the factory on kinds drawn by the creation drag:
// such an object is neither selected nor given handles before onCreateFinished(true).
constexpr int kItemDataCreationDrag = 8226;

// Kinds the factory marks with kItemDataCreationDrag.
constexpr bool isCreationDragKind(int type)
{
    return type == OT_SCRIBBLE || type == OT_SMART_PEN || type == OT_LINE || type == OT_SIMPLE_LINE
        || type == OT_ARROW_LINE || type == OT_FREE_PAINT || type == OT_MATH;
}

// ---------------------------------------------------------------------------
// Subtypes (`GetSubType`), per type.
enum ObjectSubType {
    ST_IMAGE_ORDINARY = 0,
    ST_IMAGE_STICKER = 100,        // element picture; never a background candidate
    ST_IMAGE_PAINTER_LAYER = 200,  // painter stroke layer

    ST_STROKE_PLAIN = 100,         // base scribble; a negative subtype becomes this
    ST_STROKE_IMAGE_STAMP = 103,
    ST_STROKE_FIXED = 107,         // neither movable nor selectable
    ST_STROKE_POLYLINE = 108,

    ST_BUBBLE_SAY = 0,
    ST_BUBBLE_THINK = 1,

    ST_ANIMATED_OTHER = 0,
    ST_ANIMATED_MOVING_BACKGROUND = 1
};

// ---------------------------------------------------------------------------
// Operation codes: the current tool (`IFramework::getOperationCode`).
enum OperationCode {
    OP_SELECT = 91,
    OP_HAND = 93,
    OP_PEN = 100,
    OP_PEN_2 = 101,
    OP_PEN_3 = 102,
    OP_ART_PEN = 103,
    OP_FREE_PAINT = 104,
    OP_PEN_4 = 105,
    OP_SMART_PEN = 106,
    OP_FIXED_STROKE = 107,
    OP_STROKE = 108,
    OP_FREE_PAINT_BRUSH_1 = 109,
    OP_FREE_PAINT_BRUSH_2 = 110,
    OP_FREE_PAINT_BRUSH_3 = 111,
    OP_COLOR_PICK = 160,
    OP_LINE = 201,
    OP_SIMPLE_LINE = 202,
    OP_ARROW_LINE = 203,
    OP_TEXT = 300,
    OP_SHAPE_EDIT = 301,
    OP_SELECTION = 302,
    OP_ADJUST_PEN = 303,
    OP_BRUSH = 304,
    OP_ERASER = 305,
    OP_BEZIER_PEN = 306,
    OP_SHAPES = 307,
    OP_LIQUIFY = 309,
    OP_SLICE = 313
};

// ---------------------------------------------------------------------------
// Small code sets.

// notify 211 param; any other value is a percentage.
enum ProgressCode {
    PROGRESS_OPEN = 1000,
    PROGRESS_DONE = 1001,
    PROGRESS_CLOSE = 1002,
    PROGRESS_QUESTION = 1004
};

// IFrameworkNotify::progressNotice / IFramework::reportProgress type.
enum ProgressNoticeType {
    PROGRESS_NOTICE_START = 0,
    PROGRESS_NOTICE_REPORT = 1,
    PROGRESS_NOTICE_END = 2
};

// Answer of IFrameworkNotify::progressNotice to a report.
enum ProgressState {
    PROGRESS_STATE_CANCELLED = 0,
    PROGRESS_STATE_GO_ON = 1
};

// IFrameworkNotify::undoStackChanged type.
enum UndoStackChangeType {
    UNDO_CHANGE_PUSH = 0,
    UNDO_CHANGE_UNDO = 1,
    UNDO_CHANGE_REDO = 2,
    UNDO_CHANGE_UNDO_TO_INDEX = 5,
    UNDO_CHANGE_REDO_TO_INDEX = 6
};

enum MaskKind {
    MASK_PIXEL = 0,
    MASK_VECTOR = 1
};
constexpr int maskKindBit(int kind) { return 1 << kind; }

enum MaskSelectBits {
    MASK_SELECT_BODY = 1,
    MASK_SELECT_PIXEL_MASK = 2,
    MASK_SELECT_VECTOR_MASK = 4
};

// notify 300 param.
enum MaskEditNotice {
    MASK_EDIT_BEGIN = 1,
    MASK_EDIT_END = 2,
    MASK_EDIT_REGISTER_KEY = 5
};

// CPageBgProp fill types.
enum FillType {
    FILL_NONE = 0,
    FILL_COLOR = 1,
    FILL_GRADIENT = 2,
    FILL_LOCAL_PICTURE = 3,
    FILL_ONLINE_PICTURE = 4,
    FILL_PIXMAP = 5
};

enum GuideUnit {
    GUIDE_UNIT_MM = 0,
    GUIDE_UNIT_PX = 1,
    GUIDE_UNIT_PERCENT = 2
};

enum GuideDirection {
    GUIDE_HORIZONTAL = 0,  // a horizontal line at y = position
    GUIDE_VERTICAL = 1
};

enum ColorMode {
    COLOR_MODE_RGB = 0,
    COLOR_MODE_CMYK = 1
};

// Adjustment kinds of the effect layer (subtype of type 8, "effecttype" in its JSON).
enum EffectLayer_Type {
    ELT_LEVELS = 1000,
    ELT_BRIGHTNESS_CONTRAST = 1001,
    ELT_COLOR_BALANCE = 1002,
    ELT_CURVES = 1003,
    ELT_COLOR_FILL = 1004,
    ELT_GRADIENT_FILL = 1005,
    ELT_HUE_SATURATION = 1006,
    ELT_INVERT = 1007,
    ELT_PATTERN_FILL = 1008,
    ELT_EQUALIZE = 1009,
    ELT_POSTERIZE = 1010,
    ELT_THRESHOLD = 1011,
    ELT_VIBRANCE = 1012,
    ELT_EXPOSURE = 1013,
    ELT_SELECTIVE_COLOR = 1014,
    ELT_SHADOW_HIGHLIGHT = 1015,
    ELT_BLACK_WHITE = 1016,
    ELT_PRESET_FIRST = 2000,
    ELT_PRESET_LAST = 2011,
    // Picture-only commands carried as effect parameters, never layers.
    ELT_SNOW = 2100,
    ELT_CONTROL_WARP = 2101
};

// Layer-style record "effect_type".
enum LayerStyleEffectType {
    LSE_BEVEL = 1000,
    LSE_STROKE = 1001,
    LSE_INNER_SHADOW = 1002,
    LSE_INNER_GLOW = 1003,
    LSE_SATIN = 1004,
    LSE_COLOR_OVERLAY = 1005,
    LSE_GRADIENT_OVERLAY = 1006,
    LSE_PATTERN_OVERLAY = 1007,
    LSE_OUTER_GLOW = 1008,
    LSE_DROP_SHADOW = 1009
};

// Block-program rotation style (`getVPRotateType`).
enum VPRotateType {
    VP_ROTATE_LEFT_RIGHT = 0,
    VP_ROTATE_NONE = 1,
    VP_ROTATE_ALL_AROUND = 2
};

// Block-program resize anchors (`getVPResizeAlign`); other texts are kept unchanged.
constexpr const char *const kVPResizeAnchors[] = {
    "center", "topleft", "top", "topright", "right", "bottomright", "bottom", "bottomleft", "left"};

enum ProgramExportCode {
    PROGRAM_EXPORT_TEXT = 2803,
    PROGRAM_EXPORT_SCRATCH3 = 2807
};

// IDocument::runProgram code.
enum ProgramRunCode {
    PROGRAM_RUN_STOP = 0,
    PROGRAM_RUN_ALL = 1,
    PROGRAM_RUN_PAGE_SCRIPT = 2,
    PROGRAM_RUN_OBJECT_SCRIPT = 3
};

// CKVPageScene::mouseEventForVP kind.
enum EngineMouseEvent {
    ENGINE_MOUSE_PRESS = 0,
    ENGINE_MOUSE_RELEASE = 2,
    ENGINE_MOUSE_DOUBLE_CLICK = 3
};

// ---------------------------------------------------------------------------
// Notification codes of IFrameworkNotify::notify(code, param, data, extra).
enum NotifyCode {
    NC_OPERATION_CODE_CHANGED = 0,   // param = new code
    NC_OBJECT_PROPERTY = 10,         // param = change kind, data = CKVRootObject*, extra = property id
    NC_PAGE_SWITCHED = 20,
    NC_PAGE_LIST_CHANGED = 21,
    NC_PAGE_SWITCHED_BY_DOCUMENT = 22,
    NC_OBJECT_SETTINGS = 100,        // data = QString* settings JSON, extra -1
    NC_TEACHING_SETTINGS = 101,      // data = QString*
    NC_FILL_CANVAS_CHANGED = 111,
    NC_RECOGNITION_PROGRESS = 150,   // param = percent
    NC_FOCUS_BLUR_GEOMETRY = 151,    // data = five int32
    NC_FOCUS_BLUR_OFFSET = 152,      // data = two float
    NC_NEED_PAINTER = 200,           // answer = created
    NC_MODIFIED = 201,               // param != 0 modified
    NC_RESERVED_202 = 202,
    NC_BEZIER_CURSOR = 203,          // param = BezierCursor
    NC_UNHANDLED_KEY = 204,          // param 0 press, 1 release; data = QKeyEvent*
    NC_TEMP_FOLDER = 205,            // data = QString* to fill
    NC_GMIC_BLUR_HANDLES = 206,      // data = two double
    NC_GMIC_CIRCLE_HANDLES = 207,    // data = four double (cx, cy, rx, ry)
    NC_SVG_RENDER_BRACKET = 208,
    NC_SVG_ACTIVE_ACTION = 209,
    NC_PROGRESS = 211,               // param = ProgressCode or percent; data bool* or null
    NC_MASK_EDIT = 300,              // param = MaskEditNotice; data = mask; extra = edit state
    NC_PEN_CURSOR = 301,
    NC_LAYER_ROW = 302,              // data = object; extra = row flag
    NC_PERSPECTIVE_STEP = 303,       // data = unsigned*
    NC_PERSPECTIVE_CURSOR = 304,     // data = QString* "name,angle"
    NC_SOUND_UNDO_STATE = 305,
    NC_SELECTION_CANCELLED = 306,
    NC_WARP_TEXT = 307,              // data = QString*
    NC_WARP_UNDO_STATE = 308,
    NC_CONTROL_WARP_APPLY = 309,     // data = QString*
    NC_WARP_STEP = 310,
    NC_COSTUMES_CHANGED = 311,
    NC_CHANNEL_LIST = 312,           // data = row map or list; extra = ChannelListChange
    NC_GEOMETRY_CHANGED = 313,       // data = object; extra 1 = position only
    NC_BACK_TO_SELECT = 314
};

// notify 10 param (change kind).
enum ObjectPropertyChange {
    OPC_ROW_REFRESH = 0,
    OPC_ADDED = 1,
    OPC_REMOVED = 2,
    OPC_NO_ROW_CHANGE = 3,
    OPC_NO_ROW_CHANGE_2 = 4,
    OPC_ROW_REFRESH_2 = 6
};

// notify 203 param.
enum BezierCursor {
    BEZIER_CURSOR_CREATE = 0,
    BEZIER_CURSOR_NORMAL = 1,
    BEZIER_CURSOR_DRAG_1 = 2,
    BEZIER_CURSOR_DRAG_2 = 3,
    BEZIER_CURSOR_DRAG_LINE = 4,
    BEZIER_CURSOR_ADD = 5,
    BEZIER_CURSOR_DELETE = 6,
    BEZIER_CURSOR_ARROW = 7,
    BEZIER_CURSOR_CLOSE = 8
};

// notify 312 extra.
enum ChannelListChange {
    CHANNEL_LIST_UPDATE = 0,
    CHANNEL_LIST_APPEND_ROW = 1,
    CHANNEL_LIST_REBUILD = 2,
    CHANNEL_LIST_NONE = 3
};

// IFrameworkNotify::arrangeObject kind.
enum ArrangeKind {
    ARRANGE_TOP = 0,
    ARRANGE_UP = 1,
    ARRANGE_DOWN = 2,
    ARRANGE_BOTTOM = 3,
    ARRANGE_DELETE = 4
};

// IFrameworkNotify::elementNotice type (SVG element events).
enum ElementNotice {
    ELEMENT_SELECTION = 0,
    ELEMENT_DOUBLE_CLICK = 1,
    ELEMENT_BACK_TO_SELECTION = 2,
    ELEMENT_OPEN_FAILED = 3
};

// IFrameworkNotify::objectPropertyNotice property ids with a fixed meaning.
enum PropertyNotice {
    PN_GEOMETRY = 100,
    PN_OPACITY = 101,
    PN_PREVIEW = 1003,        // layer thumbnail / histogram changed
    PN_ROW_THUMBNAIL = 1007,  // the layer row draws the object's thumbnail again
    PN_STYLE_EFFECT = 1101
};

// IFrameworkNotify::thumbnailNotice code.
constexpr int kThumbnailNeeded = 5001;

// IFrameworkNotify::objectOperation names.
namespace ObjectOperationName {
constexpr const char GeneratePolygon[] = "generate_polygon";
constexpr const char ConfirmRotate[] = "confirm_rotate";
constexpr const char PositionChanged[] = "position_changed";
constexpr const char ItemSelectedHasChanged[] = "ItemSelectedHasChanged";
constexpr const char MergeSelectedObjects[] = "mergerSelectedObjects";
constexpr const char TextOperation[] = "text_operation";
constexpr const char ArtTextProperty[] = "arttext_prop";
constexpr const char LockSelectedObjects[] = "lockSelectedObjects";
constexpr const char SelectionToImage[] = "selectionToImage";
constexpr const char ImageToSelection[] = "imageToSelection";
constexpr const char ScribblePreview[] = "scribble_preview";
constexpr const char SelectionInfoChanged[] = "selection_info_changed";
constexpr const char ExitPainter[] = "exit_painter";
constexpr const char CloneBrushAltKey[] = "cloneBrush_Press_AltKey";
constexpr const char TurnOffMagneticPreview[] = "turn_off_magnetic_preview";
constexpr const char CanvasCrop[] = "canvasCrop";
constexpr const char UndoCrop[] = "undoCrop";
constexpr const char UpdatePainterUI[] = "updatePainterUI";
constexpr const char OperationRequireImageObject[] = "operation_require_imageobject";
} // namespace ObjectOperationName

// "text_operation" sub_operator.
enum TextOperation {
    TEXT_OP_ATTRIBUTES = 0,
    TEXT_OP_MISSING_FONTS = 1,
    TEXT_OP_TOOL_ENDED = 2,
    TEXT_OP_EDITING = 3,
    TEXT_OP_CARET_ORIENTATION = 4,
    TEXT_OP_DIRECTION_QUERY = 5,
    TEXT_OP_REMEMBER_PARAMETERS = 6,
    TEXT_OP_RESIZE_CURSOR = 7
};

// ---------------------------------------------------------------------------
// Handle and action codes.
class CObjAction
{
public:
    // Handle under a point (HitTestHandle), the action of a drag, and the codes
    // of setHandlesDisable.
    enum ACT_Def {
        ACT_NONE = 0,
        ACT_MOVE = 1,
        ACT_ROTATE = 2,
        ACT_CONTROL_POINT = 10,
        ACT_RESIZE_TOP_LEFT = 20,
        ACT_RESIZE_BOTTOM_RIGHT = 21,
        ACT_RESIZE_TOP = 22,
        ACT_RESIZE_TOP_RIGHT = 23,
        ACT_RESIZE_LEFT = 24,
        ACT_RESIZE_RIGHT = 25,
        ACT_RESIZE_BOTTOM_LEFT = 26,
        ACT_RESIZE_BOTTOM = 27,
        ACT_SKEW_HORIZONTAL = 30,
        ACT_SKEW_VERTICAL = 31,
        ACT_MOVE_SELECTION = 40,
        ACT_MOVE_SELECTED_PIXELS = 41,
        ACT_WARP_ADD_POINT = 117,
        ACT_WARP_MOVE_POINT = 118
    };

    static constexpr bool isResize(int action)
    {
        return action >= ACT_RESIZE_TOP_LEFT && action <= ACT_RESIZE_BOTTOM;
    }
};

// IFrameworkNotify::resizeFeedback handle.
enum ResizeFeedbackHandle {
    RFH_TOP_LEFT = 6,
    RFH_TOP = 7,
    RFH_TOP_RIGHT = 8,
    RFH_RIGHT = 9,
    RFH_BOTTOM_RIGHT = 10,
    RFH_BOTTOM = 11,
    RFH_BOTTOM_LEFT = 12,
    RFH_LEFT = 13
};

// Entries of CKVRootObject::supportedActions().
enum SupportedAction {
    SA_MOVE = 2001,
    SA_RESIZE = 2002,
    SA_ROTATE = 2003,
    SA_MIRROR = 2004,
    SA_STROKE_REPLAY = 2050,
    SA_STROKE_COLOR = 2051,
    SA_MOTION = 2100,
    SA_PLUGIN_1 = 5001,
    SA_PLUGIN_2 = 5002,
    SA_PLUGIN_3 = 5003
};

// RecordAction / DoPlaybackActionEx codes.
enum PlaybackAction {
    PLAYBACK_STROKE_POINT = 50,     // QPointF, bool begins, bool ends
    PLAYBACK_WORD_CARD_FIRST = 1001,
    PLAYBACK_WORD_CARD_LAST = 1006
};

// ---------------------------------------------------------------------------
// CKVRootObject::canDo operations.
enum CanDoOperation {
    CD_SELECT = 0,
    CD_COPY = 1,
    CD_CUT = 2,
    CD_MOVE = 10,
    CD_RESIZE = 11,
    CD_ROTATE = 20,
    CD_MIRROR = 21,
    CD_FLIP = 22,
    CD_ALIGN = 23,
    CD_ARRANGE = 24,
    CD_DELETE = 30,
    CD_GROUP = 31,
    CD_UNGROUP = 32,
    CD_MOUSE_MOVE_SELECT = 33,
    CD_DUPLICATE = 36,
    CD_PIXEL_EFFECTS = 37,
    CD_CROP_TO = 38,
    CD_MASK = 39,
    CD_CHANNEL = 40,
    CD_WARP = 43,
    CD_PLAYBACK_RECORDING = 50,
    CD_MOTION_PATH = 51,
    CD_CONVERT_TO_IMAGE = 60,
    CD_INLINE_TEXT_EDIT = 100,
    CD_SETTINGS_PANEL = 200,
    CD_PRONUNCIATION = 300
};

// ---------------------------------------------------------------------------
// Numbered attributes (GetAttribute / SetAttribute).
enum AttributeId {
    ATTR_ACTIVE_ACTION = 0,
    ATTR_RENDER_BEGIN = 1,
    ATTR_RENDER_END = 2,
    ATTR_TEXT_HANDOVER = 3,
    ATTR_ART_TEXT_KEY = 4,
    ATTR_JUST_ADDED = 5,
    ATTR_EDIT_COMMAND = 6,
    ATTR_ORIGIN = 7,
    ATTR_CONVERT_TO_PATH = 10,
    ATTR_EXPORT_SVG = 12,
    ATTR_CROP_OFFSET = 14,
    ATTR_CLICK = 101,
    ATTR_LEAVE_SELECTION_TOOL = 225,
    ATTR_PROGRAM_TEXT = 2803,
    ATTR_SNAPSHOT = 2804,
    ATTR_RESTORE_SNAPSHOT = 2805,
    ATTR_HAS_MOTION_PATH = 2900,
    ATTR_PLUGIN_FIRST = 5001,
    ATTR_PLUGIN_LAST = 5003,
    ATTR_APPARATUS_BASE = 5100,      // + apparatus attribute k
    ATTR_ELEMENT_FILL = 10003,
    ATTR_SVG_ART_TEXT = 10004,
    ATTR_GEOMETRY_MAP = 10005,
    ATTR_ELEMENT = 10009,
    ATTR_LEAVE_BEZIER = 20003,
    ATTR_BEZIER_TOOL_CURRENT = 20004,
    ATTR_SVG_GEOMETRY = 20006,
    ATTR_SVG_POSITION = 20008,
    ATTR_RASTER_BRACKET = 20009,
    ATTR_SVG_GEOMETRY_QUERY = 20010
};

// ---------------------------------------------------------------------------
// Special properties (GetSpecialProperty / SetSpecialProperty). Numbers are
// per kind, so several names share a value.
enum SpecialPropertyId {
    // every kind
    SP_START_EDIT = 101,
    SP_IMAGE_EFFECT = 202,
    SP_TOOL_PARAMS_QUERY = 204,
    SP_SUBTYPE = 501,
    SP_ACCEPTS_PIXEL_PAINT = 2200,

    // image (3)
    SP_IMAGE_STICKER_FRAME = 112,
    SP_IMAGE_TOOL_PARAMS = 203,
    SP_IMAGE_AUTO_LEVELS = 216,
    SP_IMAGE_PERSPECTIVE_STEP = 224,
    SP_IMAGE_PERSPECTIVE_UNDO_REDO = 227,
    SP_IMAGE_PERSPECTIVE_CAN_ADVANCE = 228,
    SP_IMAGE_PAINTER_ATTACH = 1101,
    SP_IMAGE_PAINTER_END = 1102,
    SP_IMAGE_PAINTER_RESUME = 1103,
    SP_IMAGE_PAINTER_TRY = 1104,

    // text (7) and art text (10211)
    SP_TEXT_EDIT = 101,
    SP_TEXT_END_EDIT = 102,
    SP_TEXT_PSD = 108,
    SP_TEXT_109 = 109,
    SP_TEXT_110 = 110,
    SP_TEXT_MISSING_FONTS = 111,
    SP_TEXT_112 = 112,
    SP_TEXT_113 = 113,
    SP_TEXT_114 = 114,
    SP_TEXT_115 = 115,
    SP_TEXT_FILL_COLOR = 117,
    SP_TEXT_118 = 118,
    SP_TEXT_ORIENTATION = 119,
    SP_TEXT_120 = 120,

    // scribble (1020)
    SP_SCRIBBLE_REBUILD_SCALED = 101,
    SP_SCRIBBLE_POINTS = 102,        // set: empty; get: point list
    SP_SCRIBBLE_STROKE_BEGIN = 103,
    SP_SCRIBBLE_STROKE_CONTINUE = 104,
    SP_SCRIBBLE_STROKE_END = 105,
    SP_SCRIBBLE_REBUILD = 106,
    SP_SCRIBBLE_LOOP = 107,
    SP_SCRIBBLE_RECT = 200,
    SP_SCRIBBLE_HIT = 502,

    // base and stamp scribble (1030, 1031)
    SP_STAMP_IMAGES = 150,

    // selection object
    SP_SELECTION_TOOL_PARAMS = 203,

    // vector shape (10310), default kinds, plug-ins
    SP_DEFAULT_KIND = 5001,
    SP_MATHML = 5001,
    SP_POLYGON = 5004,

    // animated image (11300)
    SP_COSTUME_NEXT = 5001,
    SP_COSTUME_PREVIOUS = 5002,
    SP_COSTUME_INDEX = 5003,
    SP_COSTUME_BY_NAME = 5004,
    SP_COSTUME_NAME = 5005,
    SP_COSTUME_FRAMES = 5006,
    SP_COSTUME_PICTURE = 5007,
    SP_ANIMATED_KIND = 5008,
    SP_COSTUME_DELETE = 5009,
    SP_COSTUME_ADD = 5010,
    SP_COSTUME_INSERT = 5011,
    SP_COSTUME_CURRENT = 5012,
    SP_COSTUME_FROM_FILE = 5014,
    SP_COSTUME_MOVE = 5015,
    SP_FRAME_INTERVAL = 5017,
    SP_GIF_LOOP_COUNT = 5018,
    SP_PICTURE_FROM_FILE = 5020,
    SP_COSTUME_CURRENT_NAME = 5021,

    // bubble (11301)
    SP_BUBBLE_KIND = 5001,
    SP_BUBBLE_TEXT = 5002,
    SP_BUBBLE_ANCHOR = 5003,

    // list display (11302)
    SP_LIST_WHOLE = 5009,
    SP_LIST_ITEM = 5010,
    SP_LIST_POSITION = 5011,
    SP_LIST_LENGTH = 5012,
    SP_LIST_CONTAINS = 5013,

    // variable display (11303)
    SP_VARIABLE_VALUE = 5003,

    // sound (11400)
    SP_SOUND_PLAY = 5001,
    SP_SOUND_STOP = 5004,
    SP_SOUND_RECORDING = 5006,

    // video (11401)
    SP_VIDEO_PLAY = 5003,
    SP_VIDEO_VOLUME = 5004,
    SP_VIDEO_POSITION = 5005,
    SP_VIDEO_SEEK = 5006,
    SP_VIDEO_START = 5007,
    SP_VIDEO_STOP_AT = 5008,
    SP_VIDEO_RATE = 5009
};

// Action properties (setActionProperty / getActionProperty).
enum ActionPropertyId {
    AP_SELECTION_SHAPE = 229,
    AP_SELECTION_SHAPE_QUERY = 230,
    AP_PAINTER_STROKE_RUNNING = 231,
    AP_SELECTION_REMEMBER_REGION = 242,
    AP_IMAGE_MERGE_ROTATION = 246,
    AP_IMAGE_DECOLOR = 248,
    AP_SELECTION_REGION_STREAM = 249,
    AP_SELECTION_INVERT = 251
};

// ---------------------------------------------------------------------------
// Keys of named properties, named values, global parameters and other params.
namespace DocumentKey {
constexpr const char DocName[] = "docName";
constexpr const char IsOnline[] = "isOnline";
constexpr const char OriginalDocName[] = "OriginalDocName";
constexpr const char OriginalThumbnail[] = "OriginalThumbnail";
constexpr const char HasThumbnail[] = "bThumbnail";
constexpr const char BeautyOriginal[] = "BeautyOriginal";
constexpr const char BeautyEffectFile[] = "BeautyEffectFile";
constexpr const char BeautyOriginalFileW[] = "BeautyOriginalFileW";
constexpr const char BeautyOriginalFileH[] = "BeautyOriginalFileH";
constexpr const char DocDpi[] = "docDpi";
constexpr const char LayerNameMaxNo[] = "layer_name_maxno";
constexpr const char DefaultLayerName[] = "default_layer_name";
constexpr const char ZoomCanvasPageWidth[] = "zoom_CanvasPageWidth";
constexpr const char ZoomCanvasPageHeight[] = "zoom_CanvasPageHeight";
constexpr const char AigcState[] = "AigcState";
constexpr const char LocalModification[] = "LocalModification";
constexpr const char DocSeedId[] = "docSeedId";
constexpr const char IsUseSeedKey[] = "isUseSeedKey";
constexpr const char Program[] = "vpjson";

// named values (not saved)
constexpr const char ChatDialogFinish[] = "ChatDialogFinish";
constexpr const char TextResponseFinish[] = "TextResponseFinish";
constexpr const char OptionResponseFinish[] = "OptionResponseFinish";
constexpr const char TextResponseContent[] = "TextResponseContent";
constexpr const char OptionResponseContent[] = "OptionResponseContent";
constexpr const char OptionResponseCount[] = "OptionResponseCount";
constexpr const char ExifObject[] = "exif_object";
// The place of a costume's picture on its editing page (QRectF, page coordinates).
constexpr const char CostumeArea[] = "costume_area";
} // namespace DocumentKey

namespace PageKey {
constexpr const char PageDpi[] = "pageDpi";
constexpr const char Program[] = "vpjson";
constexpr const char SeedKey[] = "seedKey";
} // namespace PageKey

// IFramework::setNamedProperty keys.
namespace FrameworkKey {
constexpr const char DotsPerInch[] = "dotsPerInch";
constexpr const char ResCloneIcon[] = "res_clone_icon";
constexpr const char ResRotateIcon[] = "res_rotate_icon";
} // namespace FrameworkKey

// IFramework::setGlobalParam keys (string values).
namespace GlobalParam {
constexpr const char PainterStatus[] = "painter_status";
constexpr const char PainterBrushTools[] = "painter_brush_tools";
constexpr const char PainterUseBrush[] = "painter_use_brush";
constexpr const char KeySelection[] = "key_selection";
constexpr const char CurrentShape[] = "current_shape";
constexpr const char TransformTool[] = "transform_tool";
constexpr const char GmicFilterState[] = "gmic_filter_state";
constexpr const char PerspectiveWarpState[] = "perspective_warp_state";
constexpr const char WarpState[] = "warp_state";
constexpr const char ControlWarpState[] = "control_warp_state";
constexpr const char ShowFilterUI[] = "showFilterUI";
constexpr const char EventTransparent[] = "eventTransparent";
} // namespace GlobalParam

// Other-parameter keys (getOtherParams / setOtherParams; saved with the object).
namespace OtherParam {
constexpr const char ObjectName[] = "object_name";
constexpr const char TextLayerNameManuallyChanged[] = "TEXT_LAYERNAME_MANUALCHANGED_KEY";
constexpr const char Expanded[] = "obj_expand";
constexpr const char ClipMaskEnable[] = "clipmask_enable";
constexpr const char ClipMaskSourceEnable[] = "clipmasksource_enable";
constexpr const char RotateAngle[] = "rotate_angle";
constexpr const char DrawLineForPath[] = "drawLineForPath";
constexpr const char EffectLayerParams[] = "effectlayer_params";
constexpr const char LayerStyleData[] = "layerStyleData";
constexpr const char OrgBlendMode[] = "org_blendmode";
constexpr const char OrgOpacity[] = "org_opacity";
constexpr const char GmicName[] = "gmicName";
constexpr const char Program[] = "vpjson";
constexpr const char CloneParent[] = "vpcloneparent";
constexpr const char SelfJson[] = "self_json";
constexpr const char FromType[] = "fromType";
constexpr const char ObjName[] = "objName";
constexpr const char DocumentData[] = "document_data";
constexpr const char ScaleFactor[] = "scalefactor";
constexpr const char VPName[] = "vp_name";
constexpr const char VPScopePage[] = "vp_scope_page";
constexpr const char VPOwner[] = "vp_owner";
constexpr const char ImageType[] = "image_type";
constexpr const char ImageTypePainter[] = "kv_painter";
} // namespace OtherParam

// Attribute-map keys (getAllAttributes / setAllAttributes).
namespace AttributeKey {
constexpr const char Text[] = "text";
constexpr const char MoveAction[] = "move_action";
constexpr const char PenType[] = "pen_type";
constexpr const char ObjScale[] = "objscale";
constexpr const char ObjLockSize[] = "objlocksize";
constexpr const char DynamicsBitsetFlag[] = "DynamicsBitsetFlag";
constexpr const char Transparent[] = "transparent";
constexpr const char FontFamily[] = "font_family";
constexpr const char Color[] = "color";
constexpr const char FillColor[] = "fillcolor";
constexpr const char Shape[] = "shape";
constexpr const char PenWidth[] = "pen_width";
constexpr const char FontSomehow[] = "font_somehow";
constexpr const char FillData[] = "fill_data";
constexpr const char FillType[] = "fill_type";
} // namespace AttributeKey

// Temporary-value keys (setTempValue; not saved).
namespace TempValueKey {
constexpr const char TempImageData[] = "temp_img_data";
constexpr const char ImageProcessAsync[] = "image_process_asyn";
} // namespace TempValueKey

// ---------------------------------------------------------------------------
// Blend-mode names by position; groups also take kBlendPassThrough.
constexpr const char *const kBlendModeNames[] = {
    "SourceOver", "Dissolve",   "Darken",      "Multiply",     "ColorBurn", "LinerBurn",
    "DarkenColor", "Lighten",   "Screen",      "ColorDodge",   "LinearDodge", "LighterColor",
    "Overlay",    "SoftLight",  "HardLight",   "VividLight",   "LinearLight", "PinLight",
    "HardMix",    "Difference", "Exclusion",   "Substraction", "Divide",    "Hue",
    "Saturation", "Color",      "Luminosity"};
constexpr int kBlendModeCount = int(sizeof(kBlendModeNames) / sizeof(kBlendModeNames[0]));
static_assert(kBlendModeCount == 27, "blend-mode positions are stored in documents");
constexpr const char kBlendPassThrough[] = "PassThrough";
