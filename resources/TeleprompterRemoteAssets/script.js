// The remote pages' script: one WebSocket to the server that served the page, the taps of the toolbar
// sent over it, and the server's commands carried out on the page.
"use strict";

var socket = null;
var reconnectDelay = 1000;
// The page goes away itself (a reload, another page): its WebSocket's end is no lost server.
var leaving = false;

window.addEventListener("pagehide", function () { leaving = true; });
window.addEventListener("beforeunload", function () { leaving = true; });

function isConnectionLost() {
    return document.body.classList.contains("disconnected");
}

// Without its server the page says so, and its buttons, which could reach nothing, stand greyed.
function setConnectionLost(lost) {
    document.body.classList.toggle("disconnected", lost);
}

function connect() {
    var scheme = window.location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + window.location.host + "/websocket");
    socket.onopen = function () {
        reconnectDelay = 1000;
        // The server is back: what the page shows is of before, so it loads afresh.
        if (isConnectionLost())
            reload();
    };
    socket.onmessage = function (event) {
        var command;
        try {
            command = JSON.parse(event.data);
        } catch (error) {
            return;
        }
        if (command && typeof command.command === "string")
            runCommand(command);
    };
    socket.onclose = function () {
        socket = null;
        if (leaving)
            return;
        setConnectionLost(true);
        window.setTimeout(connect, reconnectDelay);
        reconnectDelay = Math.min(reconnectDelay * 2, 30000);
    };
}

function sendMessage(id) {
    if (socket && socket.readyState === WebSocket.OPEN)
        socket.send(id);
}

function isDisabled(element) {
    return !element || element.classList.contains("disabled");
}

function reload() {
    leaving = true;
    window.location.reload();
}

function clickButton(id, send) {
    var element = document.getElementById(id);
    if (isDisabled(element) || isConnectionLost())
        return;
    closePopups();
    send();
}

function clickMenuItem(id, send) {
    var element = document.getElementById(id);
    if (element && (element.classList.contains("section") || element.classList.contains("slider")))
        return;
    closePopups();
    if (isDisabled(element) || id === "-" || isConnectionLost())
        return;
    send();
}

function closePopups(except) {
    var menus = document.querySelectorAll(".popup");
    for (var i = 0; i < menus.length; i++)
        if (menus[i].id !== except)
            menus[i].classList.remove("open");
}

function togglePopup(id) {
    var menu = document.getElementById(id);
    if (!menu)
        return;
    closePopups(id);
    menu.classList.toggle("open");
}

function elementsOfClass(name) {
    return Array.prototype.slice.call(document.getElementsByClassName(name));
}

// The current slide's notes stand at the top of their scroller: at once when the page is built, whose
// layout (a new text size, say) is not the last one's, smoothly when the slide changes. Until the user
// scrolls by hand, a change of layout (a picture or font that comes late, a turned phone) keeps them there.
var followsCurrentSlide = true;

function showCurrentSlide(smoothly) {
    var slide = document.querySelector(".slide.primary");
    if (slide)
        slide.scrollIntoView({behavior: smoothly ? "smooth" : "auto", block: "start"});
}

function followCurrentSlide() {
    if ("scrollRestoration" in window.history)
        window.history.scrollRestoration = "manual";
    ["wheel", "touchmove", "keydown"].forEach(function (name) {
        document.addEventListener(name, function () { followsCurrentSlide = false; }, {passive: true});
    });
    var keepInPlace = function () {
        if (followsCurrentSlide)
            showCurrentSlide(false);
    };
    window.addEventListener("load", keepInPlace);
    var teleprompter = document.getElementById("teleprompter");
    if (teleprompter && window.ResizeObserver) {
        var observer = new ResizeObserver(keepInPlace);
        observer.observe(teleprompter);
        Array.prototype.forEach.call(teleprompter.children, function (child) { observer.observe(child); });
    }
    showCurrentSlide(false);
}

var commands = {
    setInnerHTML: function (element, value) { if (element) element.innerHTML = value; },
    setEnabled: function (element, value) {
        if (element) element.classList.toggle("disabled", value !== "true");
    },
    addClass: function (element, value) { if (element && value) element.classList.add(value); },
    removeClass: function (element, value) { if (element && value) element.classList.remove(value); },
    makePrimary: function (element) {
        if (!element)
            return;
        elementsOfClass("slide").forEach(function (slide) {
            slide.classList.remove("primary");
            slide.classList.add("secondary");
        });
        element.classList.remove("secondary");
        element.classList.add("primary");
        // Each bar shows its own slide: the new one starts at nothing, and the others show none.
        elementsOfClass("progress-elapsed").forEach(function (bar) { bar.style.width = "0%"; });
    },
    scrollTo: function (element) {
        if (!element)
            return;
        followsCurrentSlide = true;
        element.scrollIntoView({behavior: "smooth", block: "start"});
    },
    selectChapter: function (element) {
        elementsOfClass("chapter").forEach(function (item) { item.classList.remove("checkmark"); });
        if (element) element.classList.add("checkmark");
    },
    updateSliderValue: function (element, value) { if (element) element.value = value; },
    reload: function () { reload(); }
};

function runCommand(command) {
    var id = typeof command.id === "string" ? command.id : "";
    var value = typeof command.value === "string" ? command.value : "";
    if (command.command === "setWidth") {
        var matches = [];
        try {
            matches = document.querySelectorAll(id);
        } catch (error) {
            return;
        }
        for (var i = 0; i < matches.length; i++)
            matches[i].style.width = value;
        return;
    }
    var run = commands[command.command];
    if (run)
        run(id ? document.getElementById(id) : null, value);
}

function watchSlider() {
    var slider = document.getElementById("volumeSlider");
    if (!slider)
        return;
    var send = function () { sendMessage("volumeSlider=" + slider.value); };
    slider.addEventListener("input", send);
    slider.addEventListener("change", send);
}

document.addEventListener("click", function (event) {
    if (!event.target.closest || !event.target.closest(".popup"))
        closePopups();
});

watchSlider();
followCurrentSlide();
connect();
