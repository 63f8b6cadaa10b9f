// Injected before any page script. Defines the page's door to the shell and queues
// calls until the web channel is up. Pages of any other origin get nothing.
(function (config) {
  'use strict'
  if (location.protocol !== 'larkwheel:' || location.host !== 'localhost') return

  var nextId = 1
  var pending = new Map()
  var listeners = new Map()
  var nextListener = 1
  var bridge = null
  var queue = []
  // Every page asks for the sign-in token first. Asked at once, while the page's own code still
  // loads, the answer is there when the page gets to it; it serves the page's reads until the page
  // sends anything but a read of its stores (a sign-in or sign-out among them), after which each read
  // asks afresh.
  var firstToken = null

  function send(call) {
    if (bridge) call(bridge)
    else queue.push(call)
  }

  function toBase64(bytes) {
    var text = ''
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i])
    return btoa(text)
  }

  // Reads that cannot change the token leave the first answer in use (the preferences are read at start).
  var tokenNeutral = { 'plugin:store|load': true, 'plugin:store|entries': true }

  function invoke(command, args) {
    if (command === 'get_auth_token' && firstToken) return firstToken
    if (!tokenNeutral[command]) firstToken = null
    return ask(command, args)
  }

  function ask(command, args) {
    return new Promise(function (resolve, reject) {
      var id = nextId++
      pending.set(id, { resolve: resolve, reject: reject })
      var bytes = args instanceof ArrayBuffer ? new Uint8Array(args) : args instanceof Uint8Array ? args : null
      var kind = bytes ? 'bytes' : 'json'
      var payload = bytes ? toBase64(bytes) : JSON.stringify(args === undefined ? {} : args)
      send(function (b) { b.invoke(id, command, kind, payload) })
    })
  }

  function listen(event, handler) {
    var id = nextListener++
    if (!listeners.has(event)) listeners.set(event, new Map())
    listeners.get(event).set(id, handler)
    return invoke('plugin:event|listen', { event: event, target: config.label }).then(function () {
      return function unlisten() {
        var set = listeners.get(event)
        if (set) set.delete(id)
        invoke('plugin:event|unlisten', { event: event }).catch(function () {})
      }
    })
  }

  function deliver(name, payloadText) {
    var set = listeners.get(name)
    if (!set) return
    var payload = payloadText ? JSON.parse(payloadText) : null
    set.forEach(function (handler) {
      try { handler({ event: name, payload: payload }) } catch (e) { console.error(e) }
    })
  }

  function connect() {
    if (!(window.qt && window.qt.webChannelTransport)) return setTimeout(connect, 5)
    new QWebChannel(window.qt.webChannelTransport, function (channel) {
      var shell = channel.objects.shell
      shell.reply.connect(function (id, ok, payload) {
        var call = pending.get(id)
        if (!call) return
        pending.delete(id)
        var body = JSON.parse(payload)
        if (ok) call.resolve(body.value === undefined ? null : body.value)
        else call.reject(body.error)
      })
      shell.event.connect(deliver)
      bridge = shell
      queue.splice(0).forEach(function (call) { call(shell) })
    })
  }

  // The shell holds back its hidden windows until this page has drawn its content: a largest paint,
  // which the splash the page draws first (a mark, no text) never is.
  if (window.PerformanceObserver) {
    new PerformanceObserver(function (_entries, observer) {
      observer.disconnect()
      send(function (b) { b.painted() })
    }).observe({ type: 'largest-contentful-paint', buffered: true })
  }

  Object.defineProperty(window, '__LARKWHEEL__', {
    value: Object.freeze({
      label: config.label,
      capabilities: Object.freeze(config.capabilities.slice()),
      apiBase: config.apiBase || undefined,
      invoke: invoke,
      listen: listen,
      emit: function (event, payload) { return invoke('plugin:event|emit', { event: event, payload: payload === undefined ? null : payload }) },
      emitTo: function (target, event, payload) { return invoke('plugin:event|emit_to', { target: target, event: event, payload: payload === undefined ? null : payload }) },
    }),
    configurable: false,
    writable: false,
  })
  firstToken = ask('get_auth_token')
  connect()
})
