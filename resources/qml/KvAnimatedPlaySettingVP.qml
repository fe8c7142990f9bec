import QtQuick 2.15

// The play settings beside the block programs: autoplay as well.
KvAnimatedPlaySetting {
    showAutoplay: true
}
