var desc='<p>天然大豆蜡，无烟环保。</p><p><img src="{{MARKET}}/img/1008.png"></p>';
