{
    "group_array": [
        {"action_array": [{"obj_id": 12, "obj_name": "Action1", "step_array": [
            {"obj_id": 812, "obj_name": "Batch Rotate",
             "para_array": [{"para_name": "Angle", "value_type": 2, "value_value": 90}],
             "para_map": [{"key": "angle", "value_type": 2, "value_value": 90},
                          {"key": "cmdType", "value_type": 10, "value_value": "BatchRotate"},
                          {"key": "destDir", "value_type": 10, "value_value": "/tmp/out"},
                          {"key": "isSourceDir", "value_type": 1, "value_value": false},
                          {"key": "ratio", "value_type": 6, "value_value": 0.5},
                          {"key": "list", "value_type": 9}]}]}],
         "obj_id": 7, "obj_name": "Group1"}
    ],
    "model_data": [
        {"obj_checked": true, "obj_expand": true, "obj_id": 7, "obj_level": 0, "obj_name": "Group1", "obj_selected": false, "obj_visible": true},
        {"obj_checked": true, "obj_expand": true, "obj_id": 12, "obj_level": 1, "obj_name": "Action1", "obj_selected": true, "obj_visible": true},
        {"obj_checked": false, "obj_expand": true, "obj_id": 812, "obj_level": 2, "obj_name": "Batch Rotate", "obj_selected": false, "obj_visible": true},
        {"obj_checked": false, "obj_expand": false, "obj_id": 0, "obj_level": 2, "obj_name": "Angle  :  90", "obj_selected": false, "obj_visible": true}
    ]
}
