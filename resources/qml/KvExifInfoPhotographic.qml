import QtQuick 2.15
import Velmora.Ui 1.0

// File information, the camera: body, lens and the shot's settings.
KvExifInfoPanel {
    group: "camera"
    rows: [
        {"heading": Tr.s("IDS_LABEL_CAMERA_INFORMATION", "Camera Information")},
        {"key": "camera_manufacturer", "label": Tr.s("IDS_LABEL_CAMERA_BRAND", "Camera Brand")},
        {"key": "camera_model", "label": Tr.s("IDS_LABEL_CAMERA_MODEL", "Camera Model")},
        {"key": "owner", "label": Tr.s("IDS_LABEL_OWNER", "Owner")},
        {"heading": Tr.s("IDS_LABEL_LENS_INFO", "Lens Information")},
        {"key": "lens_manufacturer", "label": Tr.s("IDS_LABEL_LENS_MANUFACTURER", "Lens Manufacturer")},
        {"key": "lens_model", "label": Tr.s("IDS_LABEL_LENS_MODEL", "Lens Model")},
        {"key": "focal_length", "label": Tr.s("IDS_LABEL_FOCAL_LENGTH", "Focal Length")},
        {"key": "max_aperture", "label": Tr.s("IDS_LABEL_MAX_APERTURE", "Maximum Aperture")},
        {"heading": Tr.s("IDS_LABEL_SHOOTING_INFO", "Shooting Information")},
        {"key": "aperture", "label": Tr.s("IDS_LABEL_APERTURE_VALUE", "Aperture Value")},
        {"key": "exposure_time", "label": Tr.s("IDS_LABEL_EXPOSURE_TIME", "Exposure Time")},
        {"key": "iso_speed", "label": "ISO " + Tr.s("IDS_LABEL_SPEED", "Speed")},
        {"key": "exposure_compensation", "label": Tr.s("IDS_LABEL_EXPOSE_COMPENSATION", "Exposure Compensation")},
        {"key": "metering_mode", "label": Tr.s("IDS_LABEL_METERING_MODE", "Metering Mode")},
        {"key": "flash_mode", "label": Tr.s("IDS_LABEL_FLASH_MODE", "Flash Mode")}
    ]
}
