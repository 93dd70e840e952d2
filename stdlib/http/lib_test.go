package http

import (
	"bytes"
	"io"
	"log"
	"math"
	"net"
	nethttp "net/http"
	"net/http/httptest"
	"os"
	"path/filepath"
	"strconv"
	"strings"
	"testing"
	"time"
)

type answer struct {
	status      int
	contentType string
	body        string
}

func do(t *testing.T, handler nethttp.Handler, method, path, body string, header map[string]string) (answer, nethttp.Header) {
	t.Helper()
	server := httptest.NewServer(handler)
	defer server.Close()
	request, err := nethttp.NewRequest(method, server.URL+path, strings.NewReader(body))
	if err != nil {
		t.Fatal(err)
	}
	for key, value := range header {
		request.Header.Set(key, value)
	}
	response, err := server.Client().Do(request)
	if err != nil {
		t.Fatal(err)
	}
	defer response.Body.Close()
	data, err := io.ReadAll(response.Body)
	if err != nil {
		t.Fatal(err)
	}
	return answer{response.StatusCode, response.Header.Get("Content-Type"), string(data)}, response.Header
}

func TestRoutesAnswerWithTheHandlersResponse(t *testing.T) {
	s := Server()
	s.Get("/hello", func() string { return "Olá" })
	s.Route("GET", "/items/{id}", func(r Request) Response {
		return Text(200, r.Param("id")+"|"+r.Query("q")+"|"+r.Header("X-Tag")+"|"+r.Body())
	})
	s.Post("/post", func(r Request) Response { return JSON(201, map[string]any{"body": r.Body()}) })
	s.Put("/put", func(Request) Response { return Text(202, "put") })
	s.Patch("/patch", func(Request) Response { return Text(200, "patch") })
	s.Delete("/delete", func(Request) Response { return Text(204, "") })
	s.Get("/status/{code}", func() string { return "unused" })
	s.Route("GET", "/code/{code}", func(r Request) Response {
		code, _ := strconv.Atoi(r.Param("code"))
		return Text(code, "ok")
	})
	s.Route("GET", "/unencodable", func(Request) Response { return JSON(200, math.Inf(1)) })

	const text = "text/plain; charset=utf-8"
	const jsonType = "application/json; charset=utf-8"
	cases := []struct {
		name, method, path, body string
		want                     answer
	}{
		{"get text", "GET", "/hello", "", answer{200, text, "Olá"}},
		{"request accessors", "GET", "/items/42?q=a&q=b", "", answer{200, text, "42|a|tag|"}},
		{"post json", "POST", "/post", "<x>", answer{201, jsonType, `{"body":"\u003cx\u003e"}`}},
		{"put", "PUT", "/put", "", answer{202, text, "put"}},
		{"patch", "PATCH", "/patch", "", answer{200, text, "patch"}},
		{"delete", "DELETE", "/delete", "", answer{204, text, ""}},
		{"status 200 passes", "GET", "/code/200", "", answer{200, text, "ok"}},
		{"status 599 passes", "GET", "/code/599", "", answer{599, text, "ok"}},
		{"status 99 replaced", "GET", "/code/99", "", answer{500, text, "Status inválido"}},
		{"status 199 replaced", "GET", "/code/199", "", answer{500, text, "Status inválido"}},
		{"status 600 replaced", "GET", "/code/600", "", answer{500, text, "Status inválido"}},
		{"json that cannot be encoded", "GET", "/unencodable", "", answer{500, text, "Erro ao serializar JSON"}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got, header := do(t, s.mux, c.method, c.path, c.body, map[string]string{"X-Tag": "tag"})
			if got != c.want {
				t.Fatalf("got %+v, want %+v", got, c.want)
			}
			if header.Get("X-Content-Type-Options") != "nosniff" {
				t.Fatalf("X-Content-Type-Options = %q", header.Get("X-Content-Type-Options"))
			}
		})
	}
}

func TestBodyLimit(t *testing.T) {
	s := Server()
	s.Post("/upload", func(r Request) Response { return Text(200, strconv.Itoa(len(r.Body()))) })
	cases := []struct {
		name string
		size int
		want answer
	}{
		{"exactly 1 MiB", 1 << 20, answer{200, "text/plain; charset=utf-8", "1048576"}},
		{"one byte more", 1<<20 + 1, answer{413, "text/plain; charset=utf-8", "Corpo inválido ou muito grande\n"}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got, header := do(t, s.mux, "POST", "/upload", strings.Repeat("a", c.size), nil)
			if got != c.want || header.Get("X-Content-Type-Options") != "nosniff" {
				t.Fatalf("got %+v (nosniff %q), want %+v", got, header.Get("X-Content-Type-Options"), c.want)
			}
		})
	}
}

func TestBearerTokenIsCheckedAtRequestTime(t *testing.T) {
	s := Server()
	handled := 0
	s.Post("/before", func(Request) Response { handled++; return Text(200, "in") })
	s.Bearer("s3cret")
	s.Get("/after", func() string { handled++; return "in" })

	unauthorized := answer{401, "text/plain; charset=utf-8", "Não autorizado\n"}
	cases := []struct {
		name, method, path, authorization string
		want                              answer
	}{
		{"no header, route added before Bearer", "POST", "/before", "", unauthorized},
		{"no header", "GET", "/after", "", unauthorized},
		{"other token", "GET", "/after", "Bearer s3cre", unauthorized},
		{"longer token", "GET", "/after", "Bearer s3cret2", unauthorized},
		{"other scheme", "GET", "/after", "Basic s3cret", unauthorized},
		{"right token, route added before Bearer", "POST", "/before", "Bearer s3cret", answer{200, "text/plain; charset=utf-8", "in"}},
		{"right token", "GET", "/after", "Bearer s3cret", answer{200, "text/plain; charset=utf-8", "in"}},
		{"scheme in any case", "GET", "/after", "bEARER s3cret", answer{200, "text/plain; charset=utf-8", "in"}},
		{"several spaces", "GET", "/after", "bearer   s3cret", answer{200, "text/plain; charset=utf-8", "in"}},
		{"token in other case", "GET", "/after", "Bearer S3CRET", unauthorized},
		{"scheme alone", "GET", "/after", "Bearer", unauthorized},
		{"scheme glued to token", "GET", "/after", "Bearers3cret", unauthorized},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			handled = 0
			header := map[string]string{}
			if c.authorization != "" {
				header["Authorization"] = c.authorization
			}
			got, h := do(t, s.mux, c.method, c.path, "", header)
			if got != c.want {
				t.Fatalf("got %+v, want %+v", got, c.want)
			}
			if c.want.status == 401 {
				if h.Get("WWW-Authenticate") != "Bearer" || h.Get("X-Content-Type-Options") != "nosniff" || handled != 0 {
					t.Fatalf("WWW-Authenticate %q, nosniff %q, handler ran %d times",
						h.Get("WWW-Authenticate"), h.Get("X-Content-Type-Options"), handled)
				}
			}
		})
	}
}

func TestBlankBearerTokenStopsTheProgram(t *testing.T) {
	for _, token := range []string{"", " \t\n"} {
		func() {
			defer func() {
				if got := recover(); got != "token de autenticação vazio" {
					t.Fatalf("Bearer(%q) panicked with %v", token, got)
				}
			}()
			Server().Bearer(token)
		}()
	}
}

func TestServerLimits(t *testing.T) {
	got := Server().newServer(":8080")
	if got.Addr != ":8080" || got.ReadHeaderTimeout != 5*time.Second || got.ReadTimeout != 15*time.Second ||
		got.WriteTimeout != 30*time.Second || got.IdleTimeout != 60*time.Second || got.MaxHeaderBytes != 1<<20 {
		t.Fatalf("server settings: %+v", got)
	}
}

func TestListenLocalOnBusyPortLogsThenStops(t *testing.T) {
	busy, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer busy.Close()
	port := busy.Addr().(*net.TCPAddr).Port

	var logged bytes.Buffer
	log.SetOutput(&logged)
	defer log.SetOutput(os.Stderr)
	defer func() {
		err, isError := recover().(error)
		if !isError || !strings.Contains(err.Error(), "address already in use") {
			t.Fatalf("panic value %v", err)
		}
		want := "Velora HTTP: 127.0.0.1:" + strconv.Itoa(port) + "\n"
		if !strings.HasSuffix(logged.String(), want) {
			t.Fatalf("log %q, want suffix %q", logged.String(), want)
		}
	}()
	Server().ListenLocal(port)
}

// webFixture lays out a web folder with a sibling file that must stay out of
// reach. The bare layout has no index.html and holds api as a plain file.
func webFixture(t *testing.T, bare bool) string {
	t.Helper()
	base := t.TempDir()
	files := map[string]string{"secret.txt": "outside", "web/api": "api file"}
	if !bare {
		files = map[string]string{
			"secret.txt":         "outside",
			"web/index.html":     "<h1>Olá</h1>",
			"web/app.wasm":       "\x00asm",
			"web/page.txt":       "page",
			"web/notes..txt":     "dots inside a name",
			"web/.env":           "KEY=1",
			"web/a/.git/config":  "git",
			"web/sub/inner.txt":  "inner",
			"web/sub/index.html": "<p>sub</p>",
			"web/sub/.hidden/f":  "hidden",
			"web/api/x":          "api file",
		}
	}
	for name, content := range files {
		path := filepath.Join(base, filepath.FromSlash(name))
		if err := os.MkdirAll(filepath.Dir(path), 0o755); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(path, []byte(content), 0o644); err != nil {
			t.Fatal(err)
		}
	}
	return filepath.Join(base, "web")
}

func TestWebFiles(t *testing.T) {
	notFound := answer{404, "text/plain; charset=utf-8", "404 page not found\n"}
	cases := []struct {
		name, path string
		bare       bool
		want       answer
	}{
		{"root serves index.html", "/", false, answer{200, "text/html; charset=utf-8", "<h1>Olá</h1>"}},
		{"root without index.html is not listed", "/", true, notFound},
		{"wasm content type", "/app.wasm", false, answer{200, "application/wasm", "\x00asm"}},
		{"plain file", "/page.txt", false, answer{200, "text/plain; charset=utf-8", "page"}},
		{"nested file", "/sub/inner.txt", false, answer{200, "text/plain; charset=utf-8", "inner"}},
		{"dots inside a name", "/notes..txt", false, answer{200, "text/plain; charset=utf-8", "dots inside a name"}},
		{"api itself, even when the file exists", "/api", true, notFound},
		{"below api, even when the file exists", "/api/x", false, notFound},
		{"hidden file", "/.env", false, notFound},
		{"hidden folder", "/a/.git/config", false, notFound},
		{"hidden folder deeper", "/sub/.hidden/f", false, notFound},
		{"directory", "/sub", false, notFound},
		{"directory with slash", "/sub/", false, notFound},
		{"missing file", "/missing.txt", false, notFound},
		{"parent segment", "/../secret.txt", false, notFound},
		{"backslash segments", "/sub\\..\\..\\secret.txt", false, notFound},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			// The handler is called directly so paths reach it uncleaned.
			recorder := httptest.NewRecorder()
			request := httptest.NewRequest("GET", "/", nil)
			request.URL.Path = c.path
			webFiles(webFixture(t, c.bare)).ServeHTTP(recorder, request)
			got := answer{recorder.Code, recorder.Header().Get("Content-Type"), recorder.Body.String()}
			if got != c.want {
				t.Fatalf("got %+v, want %+v", got, c.want)
			}
			if c.want.status == 200 && recorder.Header().Get("X-Content-Type-Options") != "nosniff" {
				t.Fatalf("X-Content-Type-Options = %q", recorder.Header().Get("X-Content-Type-Options"))
			}
		})
	}
}

func TestServeWebLeavesSpecificRoutesAndApiAlone(t *testing.T) {
	s := Server()
	s.Route("GET", "/api/status", func(Request) Response { return Text(200, "up") })
	s.ServeWeb()
	cases := []struct {
		path string
		want answer
	}{
		{"/api/status", answer{200, "text/plain; charset=utf-8", "up"}},
		{"/api/other", answer{404, "text/plain; charset=utf-8", "404 page not found\n"}},
	}
	for _, c := range cases {
		if got, _ := do(t, s.mux, "GET", c.path, "", nil); got != c.want {
			t.Fatalf("%s: got %+v, want %+v", c.path, got, c.want)
		}
	}
}
