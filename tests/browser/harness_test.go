// Browser tests of the web library package. Each test compiles a small Go
// program that imports velapp/stdlib/web to WebAssembly, exactly as velora
// builds a front end (module velapp, the library text under stdlib/web, the
// same go build flags), serves it with wasm_exec.js and the fixed index.html
// on 127.0.0.1, and drives a headless Chromium through the DevTools protocol.
package browsertest

import (
	"context"
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"net"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"sync/atomic"
	"testing"
	"time"

	"github.com/chromedp/cdproto/page"
	"github.com/chromedp/chromedp"
)

// indexHTML is the page that velora writes next to every front end.
const indexHTML = `<!doctype html><html lang="pt-BR"><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1"><title>Velora</title><link rel="stylesheet" href="style.css"><script src="wasm_exec.js"></script><body><script>const go = new Go(); WebAssembly.instantiateStreaming(fetch('app.wasm'),go.importObject).then(r=>go.run(r.instance)).catch(e=>document.body.textContent=e.message);</script></body></html>`

// consoleHook runs before the page's own scripts and keeps every console line
// (wasm_exec.js prints the program's output and panics there) in window.__log.
const consoleHook = `window.__log = [];
for (const kind of ['log', 'warn', 'error']) {
  const original = console[kind].bind(console);
  console[kind] = (...args) => { window.__log.push(args.map(String).join(' ')); original(...args); };
}`

var (
	repoRoot   string // the repository, two levels up
	workDir    string // temporary folder of this run: sources, site, browser profile
	siteDir    string // served at the root of the page server
	wasmExec   []byte // the Go toolchain's WebAssembly support script
	baseURL    string // page server, http://127.0.0.1:<port>
	otherURL   string // a second server: another origin
	otherHits  atomic.Int64
	browserCtx context.Context
)

func TestMain(m *testing.M) { os.Exit(runTests(m)) }

func runTests(m *testing.M) int {
	if err := setUp(); err != nil {
		fmt.Fprintln(os.Stderr, "browser tests:", err)
		return 1
	}
	defer os.RemoveAll(workDir)

	pages, err := serve(pageHandler())
	if err != nil {
		fmt.Fprintln(os.Stderr, "browser tests:", err)
		return 1
	}
	defer pages.Close()
	baseURL = "http://" + pages.Addr().String()
	other, err := serve(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		otherHits.Add(1)
		w.Header().Set("Access-Control-Allow-Origin", "*")
		io.WriteString(w, "dados de outra origem")
	}))
	if err != nil {
		fmt.Fprintln(os.Stderr, "browser tests:", err)
		return 1
	}
	defer other.Close()
	otherURL = "http://" + other.Addr().String()

	// Cancelling the allocator kills Chromium and waits for it; on Linux
	// chromedp also asks the kernel to kill it should this process die.
	allocCtx, cancelAlloc := chromedp.NewExecAllocator(context.Background(),
		chromedp.ExecPath(chromiumPath()),
		chromedp.Headless,
		chromedp.NoSandbox,
		chromedp.DisableGPU,
		chromedp.NoFirstRun,
		chromedp.NoDefaultBrowserCheck,
		chromedp.Flag("disable-quic", true),
		chromedp.Flag("disable-background-networking", true),
		chromedp.Flag("disable-component-update", true),
		chromedp.Flag("disable-sync", true),
		chromedp.UserDataDir(filepath.Join(workDir, "profile")),
		chromedp.WSURLReadTimeout(30*time.Second),
	)
	defer cancelAlloc()
	var cancelBrowser context.CancelFunc
	browserCtx, cancelBrowser = chromedp.NewContext(allocCtx)
	defer cancelBrowser()
	// Closing the browser through the protocol lets it stop its own child
	// processes; the allocator kills whatever is left after 10 s.
	defer func() {
		closed := make(chan struct{})
		go func() { chromedp.Cancel(browserCtx); close(closed) }()
		select {
		case <-closed:
		case <-time.After(10 * time.Second):
		}
	}()
	startCtx, cancelStart := context.WithTimeout(browserCtx, 60*time.Second)
	defer cancelStart()
	if err := chromedp.Run(startCtx); err != nil {
		fmt.Fprintln(os.Stderr, "browser tests: starting Chromium:", err)
		return 1
	}
	return m.Run()
}

func chromiumPath() string {
	if path := os.Getenv("CHROMIUM"); path != "" {
		return path
	}
	return "/usr/bin/chromium"
}

func setUp() error {
	wd, err := os.Getwd()
	if err != nil {
		return err
	}
	repoRoot = filepath.Dir(filepath.Dir(wd))
	if _, err := os.Stat(filepath.Join(repoRoot, "stdlib", "web", "lib.go")); err != nil {
		return err
	}
	if _, err := os.Stat(chromiumPath()); err != nil {
		return fmt.Errorf("Chromium not found (%v); run scripts/setup_browser.sh", err)
	}
	goroot, err := exec.Command("go", "env", "GOROOT").Output()
	if err != nil {
		return fmt.Errorf("go env GOROOT: %v", err)
	}
	root := strings.TrimSpace(string(goroot))
	wasmExec, err = os.ReadFile(filepath.Join(root, "lib", "wasm", "wasm_exec.js"))
	if err != nil {
		if wasmExec, err = os.ReadFile(filepath.Join(root, "misc", "wasm", "wasm_exec.js")); err != nil {
			return err
		}
	}
	if workDir, err = os.MkdirTemp("", "velora-browser-"); err != nil {
		return err
	}
	siteDir = filepath.Join(workDir, "site")
	return os.MkdirAll(siteDir, 0o755)
}

// serve starts an HTTP server for handler on a free loopback port.
func serve(handler http.Handler) (net.Listener, error) {
	listener, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		return nil, err
	}
	server := &http.Server{Handler: handler, ReadHeaderTimeout: 5 * time.Second}
	go server.Serve(listener)
	return listener, nil
}

// pageHandler serves the built programs and the endpoints that Request
// tests talk to.
func pageHandler() http.Handler {
	mux := http.NewServeMux()
	mux.Handle("/", http.FileServer(http.Dir(siteDir)))
	// Echoes what arrived: method, content type and body.
	mux.HandleFunc("/api/eco", func(w http.ResponseWriter, r *http.Request) {
		body, _ := io.ReadAll(r.Body)
		io.WriteString(w, r.Method+"|"+r.Header.Get("Content-Type")+"|"+string(body))
	})
	mux.HandleFunc("/api/ausente", func(w http.ResponseWriter, r *http.Request) {
		w.WriteHeader(http.StatusNotFound)
		io.WriteString(w, "nada aqui")
	})
	mux.HandleFunc("/api/redireciona", func(w http.ResponseWriter, r *http.Request) {
		http.Redirect(w, r, "/api/eco", http.StatusFound)
	})
	// Answers only after 20 s, later than the page's 15 s limit.
	mux.HandleFunc("/api/lento", func(w http.ResponseWriter, r *http.Request) {
		select {
		case <-time.After(20 * time.Second):
			io.WriteString(w, "tarde demais")
		case <-r.Context().Done():
		}
	})
	return mux
}

// build compiles the Go program source (package main) to WebAssembly in a
// module laid out as velora generates it, and places it with its page under
// the site folder name. It returns the page's URL.
func build(t *testing.T, name, source string) string {
	t.Helper()
	module := filepath.Join(workDir, "src", name)
	webDir := filepath.Join(module, "stdlib", "web")
	if err := os.MkdirAll(webDir, 0o755); err != nil {
		t.Fatal(err)
	}
	library, err := os.ReadFile(filepath.Join(repoRoot, "stdlib", "web", "lib.go"))
	if err != nil {
		t.Fatal(err)
	}
	files := map[string][]byte{
		filepath.Join(module, "go.mod"):  []byte("module velapp\n\ngo 1.23\n"),
		filepath.Join(module, "main.go"): []byte(source),
		filepath.Join(webDir, "lib.go"):  library,
	}
	out := filepath.Join(siteDir, name)
	if err := os.MkdirAll(out, 0o755); err != nil {
		t.Fatal(err)
	}
	files[filepath.Join(out, "wasm_exec.js")] = wasmExec
	files[filepath.Join(out, "index.html")] = []byte(indexHTML)
	files[filepath.Join(out, "style.css")] = nil
	for path, content := range files {
		if err := os.WriteFile(path, content, 0o644); err != nil {
			t.Fatal(err)
		}
	}
	ctx, cancel := context.WithTimeout(context.Background(), 3*time.Minute)
	defer cancel()
	cmd := exec.CommandContext(ctx, "go", "build", "-mod=mod", "-trimpath", "-ldflags=-s -w",
		"-o", filepath.Join(out, "app.wasm"), ".")
	cmd.Dir = module
	cmd.Env = append(os.Environ(), "GOWORK=off", "GOTOOLCHAIN=local", "GOOS=js", "GOARCH=wasm", "CGO_ENABLED=0")
	if output, err := cmd.CombinedOutput(); err != nil {
		t.Fatalf("building %s: %v\n%s", name, err, output)
	}
	return baseURL + "/" + name + "/"
}

// tab is one browser tab of a test.
type tab struct {
	t   *testing.T
	ctx context.Context
}

// open loads url in a new tab, after installing the console hook and the
// optional script preload, and returns once the page has loaded. The tab is
// closed when the test ends.
func open(t *testing.T, url, preload string) *tab {
	t.Helper()
	ctx, cancelTab := chromedp.NewContext(browserCtx)
	ctx, cancelTime := context.WithTimeout(ctx, 90*time.Second)
	t.Cleanup(func() { cancelTime(); cancelTab() })
	scripts := consoleHook + "\n" + preload
	err := chromedp.Run(ctx,
		chromedp.ActionFunc(func(ctx context.Context) error {
			_, err := page.AddScriptToEvaluateOnNewDocument(scripts).Do(ctx)
			return err
		}),
		chromedp.Navigate(url),
	)
	if err != nil {
		t.Fatalf("opening %s: %v", url, err)
	}
	return &tab{t, ctx}
}

// run performs browser actions and fails the test on an error.
func (b *tab) run(actions ...chromedp.Action) {
	b.t.Helper()
	if err := chromedp.Run(b.ctx, actions...); err != nil {
		b.t.Fatalf("browser: %v\nconsole:\n%s", err, b.console())
	}
}

// eval returns the value of a JavaScript expression, decoded into a T.
func eval[T any](b *tab, expression string) T {
	b.t.Helper()
	var result T
	b.run(chromedp.Evaluate(expression, &result))
	return result
}

// text returns the text content of the element with the ID, or "<none>"
// when there is none.
func (b *tab) text(id string) string {
	b.t.Helper()
	return eval[string](b, fmt.Sprintf(`(document.getElementById(%q) || {textContent: '<none>'}).textContent`, id))
}

// waitFor waits up to 20 s for a JavaScript expression to become true.
func (b *tab) waitFor(expression string) {
	b.t.Helper()
	var ok bool
	err := chromedp.Run(b.ctx, chromedp.Poll(expression, &ok,
		chromedp.WithPollingTimeout(20*time.Second), chromedp.WithPollingInterval(50*time.Millisecond)))
	if err != nil {
		b.t.Fatalf("waiting for %s: %v\nconsole:\n%s", expression, err, b.console())
	}
}

// waitText waits until the element id shows want.
func (b *tab) waitText(id, want string) {
	b.t.Helper()
	var ok bool
	expression := fmt.Sprintf(`(document.getElementById(%q) || {}).textContent === %s`, id, jsString(want))
	err := chromedp.Run(b.ctx, chromedp.Poll(expression, &ok,
		chromedp.WithPollingTimeout(20*time.Second), chromedp.WithPollingInterval(50*time.Millisecond)))
	if err != nil {
		b.t.Fatalf("element %s shows %q, want %q (%v)\nconsole:\n%s", id, b.text(id), want, err, b.console())
	}
}

// click clicks the element matched by the CSS selector.
func (b *tab) click(selector string) {
	b.t.Helper()
	b.run(chromedp.Click(selector, chromedp.ByQuery))
}

// console returns the page's console lines so far.
func (b *tab) console() string {
	var lines []string
	ctx, cancel := context.WithTimeout(b.ctx, 5*time.Second)
	defer cancel()
	if err := chromedp.Run(ctx, chromedp.Evaluate(`window.__log || []`, &lines)); err != nil {
		if errors.Is(err, context.DeadlineExceeded) || errors.Is(err, context.Canceled) {
			return "(console unavailable)"
		}
		return "(console unavailable: " + err.Error() + ")"
	}
	return strings.Join(lines, "\n")
}

// jsString quotes s as a JavaScript string literal.
func jsString(s string) string {
	quoted, _ := json.Marshal(s)
	return string(quoted)
}
