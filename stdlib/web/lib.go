//go:build js && wasm

// Package web is the browser library of Velora front ends. Programs built for
// WebAssembly create page elements, react to clicks, typing, form submission
// and route changes, keep named state bound to element texts, use the page's
// local storage and make HTTP requests to their own origin.
//
// Texts always reach the page through the textContent property, so they are
// shown as written and never read as markup. Every callback handed to the page
// stays registered for the program's lifetime.
package web

import (
	"strings"
	"syscall/js"
)

// requestTimeoutMs is how long Request waits for a response and its body
// before aborting it.
const requestTimeoutMs = 15000

var (
	// callbacks holds every function registered with the page. Keeping them
	// here means none is ever released while the page can still call it.
	callbacks []js.Func
	// state maps state keys to their current values.
	state = map[string]string{}
	// bindings maps state keys to the IDs of the elements showing them.
	bindings = map[string][]string{}
)

func document() js.Value { return js.Global().Get("document") }

func body() js.Value { return document().Get("body") }

// byID returns the element with the given ID, or the body for an empty ID.
// The second result is false when no element has the ID.
func byID(id string) (js.Value, bool) {
	if id == "" {
		return body(), true
	}
	el := document().Call("getElementById", id)
	if el.IsNull() || el.IsUndefined() {
		return js.Value{}, false
	}
	return el, true
}

// element returns the element addressed by id and stops the program when it
// does not exist, since every later use of it would fail anyway.
func element(id string) js.Value {
	el, ok := byID(id)
	if !ok {
		panic("Elemento inexistente: " + id)
	}
	return el
}

// create makes a tag element with the given ID and text and appends it to the
// element named parent (the body for an empty parent).
func create(parent, id, tag, text string) js.Value {
	container, ok := byID(parent)
	if !ok {
		panic("Elemento pai inexistente: " + parent)
	}
	if id != "" {
		if _, taken := byID(id); taken {
			panic("ID duplicado: " + id)
		}
	}
	el := document().Call("createElement", tag)
	if id != "" {
		el.Set("id", id)
	}
	if text != "" {
		el.Set("textContent", text)
	}
	container.Call("appendChild", el)
	return el
}

// listen registers fn for event on target and keeps the callback forever.
func listen(target js.Value, event string, fn func(event js.Value)) {
	callback := js.FuncOf(func(this js.Value, args []js.Value) any {
		event := js.Undefined()
		if len(args) > 0 {
			event = args[0]
		}
		fn(event)
		return nil
	})
	callbacks = append(callbacks, callback)
	target.Call("addEventListener", event, callback)
}

// Title sets the document title.
func Title(s string) { document().Set("title", s) }

// Text appends a paragraph with the text s to the body.
func Text(s string) { create("", "", "p", s) }

// Button appends a button with the text s to the body; a click calls handler.
func Button(s string, handler func()) {
	button := create("", "", "button", s)
	listen(button, "click", func(js.Value) { handler() })
}

// Wait blocks forever, so the program and its callbacks stay alive.
func Wait() { select {} }

// Box creates a div.
func Box(parent, id string) { create(parent, id, "div", "") }

// Heading creates an h1 with the given text.
func Heading(parent, id, text string) { create(parent, id, "h1", text) }

// Paragraph creates a p with the given text.
func Paragraph(parent, id, text string) { create(parent, id, "p", text) }

// Label creates a label for the element forID.
func Label(parent, id, text, forID string) {
	create(parent, id, "label", text).Set("htmlFor", forID)
}

// Input creates a text input with the placeholder.
func Input(parent, id, placeholder string) {
	input := create(parent, id, "input", "")
	input.Set("type", "text")
	input.Set("placeholder", placeholder)
}

// Form creates a form.
func Form(parent, id string) { create(parent, id, "form", "") }

// Action creates a button of type "button"; a click calls handler.
func Action(parent, id, text string, handler func()) {
	button := create(parent, id, "button", text)
	button.Set("type", "button")
	listen(button, "click", func(js.Value) { handler() })
}

// Submit creates a button of type "submit".
func Submit(parent, id, text string) {
	create(parent, id, "button", text).Set("type", "submit")
}

// OnSubmit calls handler when the form id is submitted, instead of letting
// the browser send the form and leave the page.
func OnSubmit(id string, handler func()) {
	listen(element(id), "submit", func(event js.Value) {
		if event.Type() == js.TypeObject {
			event.Call("preventDefault")
		}
		handler()
	})
}

// OnInput calls handler on every input event of the element id.
func OnInput(id string, handler func()) {
	listen(element(id), "input", func(js.Value) { handler() })
}

// Value returns the current value of the element id; elements without a
// textual value give "".
func Value(id string) string {
	value := element(id).Get("value")
	if value.Type() != js.TypeString {
		return ""
	}
	return value.String()
}

// SetValue sets the value of the element id.
func SetValue(id, value string) { element(id).Set("value", value) }

// SetText replaces the content of the element id with the text.
func SetText(id, text string) { element(id).Set("textContent", text) }

// Class sets the class name of the element id.
func Class(id, name string) { element(id).Set("className", name) }

// Style sets one style property of the element id.
func Style(id, property, value string) {
	element(id).Get("style").Set(property, value)
}

// CSS appends a style element with the text to the document head.
func CSS(text string) {
	style := document().Call("createElement", "style")
	style.Set("textContent", text)
	document().Get("head").Call("appendChild", style)
}

// Show shows or hides the element id.
func Show(id string, visible bool) { element(id).Set("hidden", !visible) }

// Clear removes the content of the element id.
func Clear(id string) { element(id).Set("textContent", "") }

// Link creates a link to the route, as the location hash "#" + route.
func Link(parent, id, text, route string) {
	create(parent, id, "a", text).Set("href", "#"+route)
}

// Navigate sets the location hash to route.
func Navigate(route string) { js.Global().Get("location").Set("hash", route) }

// Route returns the location hash without its "#", or "/" when it is empty.
func Route() string {
	route := strings.TrimPrefix(js.Global().Get("location").Get("hash").String(), "#")
	if route == "" {
		return "/"
	}
	return route
}

// OnRoute calls handler whenever the location hash changes.
func OnRoute(handler func()) {
	listen(js.Global(), "hashchange", func(js.Value) { handler() })
}

// State stores value under key without touching the page.
func State(key, value string) { state[key] = value }

// GetState returns the value stored under key, or "".
func GetState(key string) string { return state[key] }

// SetState stores value under key and shows it in every element bound to key
// that is still on the page.
func SetState(key, value string) {
	state[key] = value
	for _, id := range bindings[key] {
		if el, ok := byID(id); ok {
			el.Set("textContent", value)
		}
	}
}

// BindText binds the element id to key and shows the current value in it.
func BindText(key, id string) {
	el := element(id)
	bound := false
	for _, known := range bindings[key] {
		bound = bound || known == id
	}
	if !bound {
		bindings[key] = append(bindings[key], id)
	}
	el.Set("textContent", state[key])
}

// attempt runs fn and reports whether it finished without a JavaScript
// exception (which syscall/js raises as a panic of type js.Error).
func attempt(fn func()) (ok bool) {
	defer func() {
		if recovered := recover(); recovered != nil {
			if _, isJSError := recovered.(js.Error); !isJSError {
				panic(recovered)
			}
			ok = false
		}
	}()
	fn()
	return true
}

// localStorage returns the page's local storage. Reading the property itself
// throws where storage is disabled, so it goes through Reflect.get, whose
// exceptions syscall/js reports instead of leaving the program.
func localStorage() (storage js.Value, ok bool) {
	ok = attempt(func() {
		storage = js.Global().Get("Reflect").Call("get", js.Global(), "localStorage")
	})
	return storage, ok && storage.Type() == js.TypeObject
}

// Save stores value under key in the local storage; false when the storage is
// unavailable or refuses the value (for example when it is full).
func Save(key, value string) bool {
	storage, ok := localStorage()
	return ok && attempt(func() { storage.Call("setItem", key, value) })
}

// Load returns the value stored under key in the local storage, or "" when it
// is absent or the storage is unavailable.
func Load(key string) string {
	storage, ok := localStorage()
	if !ok {
		return ""
	}
	var value js.Value
	if !attempt(func() { value = storage.Call("getItem", key) }) || value.Type() != js.TypeString {
		return ""
	}
	return value.String()
}

// Fetch makes a GET request to path; see Request.
func Fetch(path string, handler func(int, string)) {
	Request("GET", path, "", handler)
}

// Request sends an HTTP request from the page to path, resolved against the
// page's address, and calls handler with the status and the body text. It
// returns at once; the request runs in its own goroutine, since waiting on
// the page's promises from inside a page callback would block the page.
//
// Only the page's own origin may be addressed, redirects are refused and the
// request is aborted after 15 seconds. On any failure handler receives status
// 0 and "Falha na requisição", or "Origem externa não permitida" for another
// origin.
func Request(method, path, body string, handler func(int, string)) {
	go func() {
		status, text := request(method, path, body)
		handler(status, text)
	}()
}

func request(method, path, body string) (status int, text string) {
	status, text = 0, "Falha na requisição"
	global := js.Global()
	location := global.Get("location")

	var target js.Value
	if !attempt(func() { target = global.Get("URL").New(path, location.Get("href")) }) {
		return status, text
	}
	if target.Get("origin").String() != location.Get("origin").String() {
		return 0, "Origem externa não permitida"
	}

	controller := global.Get("AbortController").New()
	options := map[string]any{
		"method":      method,
		"credentials": "same-origin",
		"redirect":    "error",
		"signal":      controller.Get("signal"),
	}
	if upper := strings.ToUpper(method); upper != "GET" && upper != "HEAD" {
		options["body"] = body
		options["headers"] = map[string]any{"Content-Type": "application/json"}
	}

	abort := js.FuncOf(func(js.Value, []js.Value) any {
		controller.Call("abort")
		return nil
	})
	timer := global.Call("setTimeout", abort, requestTimeoutMs)
	defer func() {
		global.Call("clearTimeout", timer)
		abort.Release()
	}()

	var pending js.Value
	if !attempt(func() { pending = global.Call("fetch", target.Get("href"), options) }) {
		return status, text
	}
	response, ok := await(pending)
	if !ok || response.Type() != js.TypeObject {
		return status, text
	}
	var bodyPromise js.Value
	if !attempt(func() { bodyPromise = response.Call("text") }) {
		return status, text
	}
	content, ok := await(bodyPromise)
	if !ok || content.Type() != js.TypeString {
		return status, text
	}
	return response.Get("status").Int(), content.String()
}

// await blocks the calling goroutine until the promise settles and reports
// its value and whether it was fulfilled. Its two callbacks serve one promise
// only and are released once it has settled.
func await(promise js.Value) (js.Value, bool) {
	type outcome struct {
		value     js.Value
		fulfilled bool
	}
	done := make(chan outcome, 1)
	settle := func(fulfilled bool) js.Func {
		return js.FuncOf(func(this js.Value, args []js.Value) any {
			value := js.Undefined()
			if len(args) > 0 {
				value = args[0]
			}
			done <- outcome{value, fulfilled}
			return nil
		})
	}
	onFulfilled, onRejected := settle(true), settle(false)
	defer onFulfilled.Release()
	defer onRejected.Release()
	promise.Call("then", onFulfilled, onRejected)
	result := <-done
	return result.value, result.fulfilled
}
