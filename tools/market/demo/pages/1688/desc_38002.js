var desc='<div>ʵľ�߿򣬿ɹҿɰڡ�<img src="{{MARKET}}/img/38002.png"></div>';
