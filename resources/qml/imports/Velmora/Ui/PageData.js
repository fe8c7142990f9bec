.pragma library

// Page data: "key=value" pairs joined by "&". Values are written with "%",
// "&" and "=" percent-encoded, so a value that holds them (a file path, a
// text) survives the round trip; ordinary data stays readable.

function encodeValue(text) {
    return String(text).replace(/%/g, "%25").replace(/&/g, "%26").replace(/=/g, "%3D")
}

// A malformed escape leaves the value as it was written.
function decodeValue(text) {
    try {
        return decodeURIComponent(text)
    } catch (e) {
        return text
    }
}

// pairs: [[key, value], ...] in order.
function build(pairs) {
    var parts = []
    for (var i = 0; i < pairs.length; ++i)
        parts.push(pairs[i][0] + "=" + encodeValue(pairs[i][1]))
    return parts.join("&")
}

// The first part whose key equals key (ignoring case), decoded; null when missing.
function value(data, key) {
    if (typeof data !== "string" || !key)
        return null
    var wanted = String(key).toLowerCase()
    var parts = data.split("&")
    for (var i = 0; i < parts.length; ++i) {
        var at = parts[i].indexOf("=")
        if (at >= 0 && parts[i].substring(0, at).toLowerCase() === wanted)
            return decodeValue(parts[i].substring(at + 1))
    }
    return null
}

// Everything after the first "&": what the caller added to the page name.
function callerPart(data) {
    if (typeof data !== "string")
        return ""
    var at = data.indexOf("&")
    return at < 0 ? "" : data.substring(at + 1)
}
